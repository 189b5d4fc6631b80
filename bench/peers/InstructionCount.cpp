#include "InstructionCount.h"

#if __has_include(<valgrind/callgrind.h>)
 #include <valgrind/callgrind.h>
#else
 #define CALLGRIND_TOGGLE_COLLECT
 #define CALLGRIND_ZERO_STATS
 #define CALLGRIND_DUMP_STATS_AT(name) (void) (name)
#endif

void countInstructions (HostedPlugin& plugin, int blocks, const std::string& name)
{
    // One untimed block first, so that nothing done once per run is counted.
    plugin.processBlock();

    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;

    for (int i = 0; i < blocks; ++i)
        plugin.processBlock();

    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT (name.c_str());
}
