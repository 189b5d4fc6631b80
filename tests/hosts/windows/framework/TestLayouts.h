#pragma once

// What the test command lays out on the Linux side before the program starts
// (make-layouts.sh), reached through the variables it sets, as Windows paths.

#include <juce_core/juce_core.h>

namespace windows_test
{
    /** The folder or file the variable names; an invalid File when the
        variable is unset or empty. */
    juce::File fileFromEnvironment (const char* variable);

    /** Folders with links made on the Linux side: "move", "loops", "hard". */
    juce::File linkLayouts();

    /** A folder on another volume than the temporary folder's; an invalid
        File where the machine has no second file system. */
    juce::File otherVolumeFolder();

    /** The trash Wine moves deleted files into ("files" and "info"). */
    juce::File trashFolder();

    /** The linker's map of this program. */
    juce::File mapFile();
}
