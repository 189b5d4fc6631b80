/*
 * Parses the probe's tab-separated log into Entry values, one per line that has exactly seven
 * fields, and filters them by direction while keeping file order. load opens the file itself, so a
 * missing file simply leaves the record empty.
 */
#include "ProbeRecord.h"

#include <fstream>
#include <sstream>

ProbeRecord ProbeRecord::load (const std::string& path)
{
    ProbeRecord record;
    std::ifstream file (path);
    std::string line;

    while (std::getline (file, line))
    {
        std::vector<std::string> fields;
        std::istringstream columns (line);
        std::string field;

        while (std::getline (columns, field, '\t'))
            fields.push_back (field);

        // The text column is empty for most calls, and getline drops it then.
        if (fields.size() == 6)
            fields.emplace_back();

        // Any other field count, such as a truncated line, is skipped.
        if (fields.size() != 7)
            continue;

        Entry entry;
        entry.direction = fields[0];
        // stoi, stoll and stod throw on a non-numeric field, so such a seven-field line ends load
        // with an exception.
        entry.opcode = std::stoi (fields[1]);
        entry.index = std::stoi (fields[2]);
        entry.value = std::stoll (fields[3]);
        entry.opt = std::stod (fields[4]);
        entry.result = std::stoll (fields[5]);
        entry.text = fields[6];
        record.entries.push_back (entry);
    }

    return record;
}

std::vector<ProbeRecord::Entry> ProbeRecord::inDirection (const std::string& direction) const
{
    std::vector<Entry> result;

    for (const auto& entry : entries)
        if (entry.direction == direction)
            result.push_back (entry);

    return result;
}
