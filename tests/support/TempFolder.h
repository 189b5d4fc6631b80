#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>
#include <vector>

namespace mxq::test
{

/** A child of the folder that no other test, in this process or another,
    picks: getNonexistentChildFile only looks before it chooses, so tests run
    side by side take the same name. */
inline juce::File uniqueChildOf (const juce::File& parent, const juce::String& prefix)
{
    return parent.getChildFile (prefix + "-" + juce::String ((int) ::getpid()) + "-" + juce::Uuid().toString());
}

/** A fresh folder under the temporary directory (or under another folder,
    such as one on a second file system), deleted with its contents. */
struct TempFolder
{
    explicit TempFolder (const juce::String& prefix = "zoli-test",
                         const juce::File& base = juce::File::getSpecialLocation (juce::File::tempDirectory))
        : folder (uniqueChildOf (base, prefix))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

/** Writes a file of exactly the given size, filled with one character. */
inline void writeFileOfSize (const juce::File& file, juce::int64 size, char fill = 'x')
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    const std::vector<char> chunk (1 << 20, fill);

    for (juce::int64 left = size; left > 0; left -= (juce::int64) chunk.size())
        out.write (chunk.data(), (size_t) juce::jmin (left, (juce::int64) chunk.size()));
}

} // namespace mxq::test
