#pragma once

#include "HostedPlugin.h"

#include <string>

/** Runs a fixed number of blocks through the plug-in with callgrind's
    collection switched on around them only, then has callgrind write the
    counts under the given name. Outside valgrind this only processes the
    blocks. Instruction counts do not depend on the machine's load, which
    makes them a steadier second opinion than wall-clock time.
*/
void countInstructions (HostedPlugin&, int blocks, const std::string& name);
