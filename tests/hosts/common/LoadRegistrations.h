#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** What a plug-in binary registers while it loads, read back from its memory
    once it is loaded: the names in JUCE's list of unit tests and the type
    names in the framework's serialisation registry.

    The binary offers no way to ask, and the shipped Windows DLL has no
    symbols, so both are found by their shape in the binary's own writable
    data (where the two containers live), with JUCE 7's and libstdc++'s
    layouts:
    - the test list is a juce::Array of pointers (elements, allocated count,
      used count) to juce::UnitTest objects (vtable, name, category, runner);
      the plug-in never makes a runner, so every test's runner is null;
    - the registry is a std::map keyed by juce::String (a pointer to the
      text): a red-black tree whose header is red, whose root points back at
      the header and whose node count matches the nodes reachable from the
      root.
    Anything else the data holds is passed over; nothing is written.
*/
namespace LoadRegistrations
{
    struct Range
    {
        std::uintptr_t start;
        std::size_t size;
    };

    /** Copies memory of this process; false where it is not readable. */
    using Reader = std::function<bool (std::uintptr_t address, void* destination, std::size_t size)>;

    struct Found
    {
        /** The names in each list of unit tests found. */
        std::vector<std::vector<std::string>> unitTestLists;

        /** The keys of each map keyed by text found. */
        std::vector<std::vector<std::string>> textKeyedMaps;
    };

    Found find (const std::vector<Range>& writableData, const Reader& read);

    /** What the framework registers at load and the data does not hold: one
        line per missing registration, none when all are there.
    */
    std::vector<std::string> missingFrameworkRegistrations (const Found&);

    /** The lists and maps found, for a report. */
    std::string describe (const Found&);
}
