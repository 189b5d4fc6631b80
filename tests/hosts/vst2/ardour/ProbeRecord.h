#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** What the opcode probe wrote down while a host drove Zoli through it: one
    entry per call across the interface (see Vst2OpcodeProbe.cpp).
*/
class ProbeRecord
{
public:
    struct Entry
    {
        std::string direction;      // "dispatch", "callback" or "ask"
        int opcode = 0;
        int index = 0;
        std::int64_t value = 0;
        double opt = 0.0;
        std::int64_t result = 0;
        std::string text;
    };

    /** Reads a record file; a missing or empty file gives no entries. */
    static ProbeRecord load (const std::string& path);

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** The entries of one direction, in the order they happened. */
    std::vector<Entry> inDirection (const std::string& direction) const;

private:
    std::vector<Entry> entries;
};
