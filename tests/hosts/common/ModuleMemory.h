#pragma once

#include "LoadRegistrations.h"

/** Where a loaded binary keeps its writable data (its statics), and a reader
    of this process's memory that fails instead of faulting.
*/
namespace ModuleMemory
{
    /** The writable data of the binary behind this handle: what dlopen
        returned, or an HMODULE on Windows.
    */
    std::vector<LoadRegistrations::Range> writableDataOf (void* handle);

   #ifndef _WIN32
    /** The running program's own writable data, without its libraries'. */
    std::vector<LoadRegistrations::Range> writableDataOfProgram();
   #endif

    LoadRegistrations::Reader ownMemoryReader();
}
