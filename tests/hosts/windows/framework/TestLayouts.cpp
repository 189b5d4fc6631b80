/*
 * Turns the test command's environment variables into files, taking only absolute paths, so an
 * unset, empty or relative value yields an invalid File rather than one under the working folder.
 */
#include "TestLayouts.h"

namespace windows_test
{
    juce::File fileFromEnvironment (const char* variable)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        return juce::File::isAbsolutePath (value) ? juce::File (value) : juce::File();
    }

    juce::File linkLayouts()        { return fileFromEnvironment ("ZOLI_TEST_LINK_DIR"); }
    juce::File otherVolumeFolder()  { return fileFromEnvironment ("ZOLI_TEST_OTHER_VOLUME_DIR"); }
    juce::File trashFolder()        { return fileFromEnvironment ("ZOLI_TEST_TRASH_DIR"); }
    juce::File mapFile()            { return fileFromEnvironment ("ZOLI_TEST_MAP_FILE"); }
}
