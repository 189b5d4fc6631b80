#pragma once

#include <juce_core/juce_core.h>

/** A folder of its own for a fuzz program's files, removed when the program
    exits. In memory where the system has a memory file system (/dev/shm),
    so that the sync and the rename of every write cost next to nothing.
*/
inline const juce::File& fuzzScratchFolder()
{
    struct Folder
    {
        Folder()
        {
            const juce::File shared ("/dev/shm");
            const auto parent = shared.isDirectory() && shared.hasWriteAccess()
                                    ? shared
                                    : juce::File::getSpecialLocation (juce::File::tempDirectory);

            // Fuzzing jobs run side by side: each has a folder no other can pick.
            folder = parent.getChildFile ("zoli-fuzz-" + juce::Uuid().toString());
            folder.createDirectory();
        }

        ~Folder()   { folder.deleteRecursively(); }

        juce::File folder;
    };

    static const Folder scratch;
    return scratch.folder;
}
