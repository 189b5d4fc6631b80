#pragma once

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace mxq::test
{

/** A fresh folder under the temporary directory, deleted with its contents. */
struct TempFolder
{
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("zoli-log-test", {}, false))
    {
        folder.createDirectory();
    }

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

} // namespace mxq::test
