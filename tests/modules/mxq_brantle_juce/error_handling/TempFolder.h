#pragma once

#include "ScopedLogService.h"

namespace mxq::test::logtest
{

/** A fresh folder under the temporary directory, deleted with its contents. */
struct TempFolder
{
    TempFolder() : folder (makeUniqueLogTestFolder()) {}

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** Writes a file of exactly the given size. */
inline void writeFileOfSize (const juce::File& file, juce::int64 size, char fill = 'x')
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    const std::vector<char> chunk (1 << 20, fill);

    for (juce::int64 left = size; left > 0; left -= (juce::int64) chunk.size())
        out.write (chunk.data(), (size_t) juce::jmin (left, (juce::int64) chunk.size()));
}

} // namespace mxq::test::logtest
