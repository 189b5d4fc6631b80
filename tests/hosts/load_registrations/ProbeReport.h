#pragma once

#include "ModuleMemory.h"

#include <cstdio>

/** Prints what the binary registered at load and what it lacks; the exit
    code for the probe: 0 when every registration is there.
*/
inline int reportLoadRegistrations (const char* binary, const std::vector<LoadRegistrations::Range>& writableData)
{
    if (writableData.empty())
    {
        std::fprintf (stderr, "FAIL %s: no writable data found\n", binary);
        return 1;
    }

    const auto found = LoadRegistrations::find (writableData, ModuleMemory::ownMemoryReader());
    const auto missing = LoadRegistrations::missingFrameworkRegistrations (found);

    std::printf ("%s:\n%s", binary, LoadRegistrations::describe (found).c_str());

    for (const auto& line : missing)
        std::fprintf (stderr, "FAIL %s: %s\n", binary, line.c_str());

    if (missing.empty())
        std::printf ("ok   %s\n", binary);

    std::fflush (stdout);
    std::fflush (stderr);
    return missing.empty() ? 0 : 1;
}
