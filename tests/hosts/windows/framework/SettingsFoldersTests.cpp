// The settings folders on Windows: the user's in the roaming application
// data folder, made when asked for; the machine's in the common one, never
// made.

#include <mxq_plugin_vantor/mxq_plugin_vantor.h>

#include <gtest/gtest.h>

namespace
{
    juce::File folderFromVariable (const char* name)
    {
        const auto path = juce::SystemStats::getEnvironmentVariable (name, {});
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
}

TEST (WindowsSettingsFolders, TheUserFolderIsMadeInTheRoamingApplicationDataFolder)
{
    const auto appData = folderFromVariable ("APPDATA");
    ASSERT_TRUE (appData.isDirectory()) << "APPDATA is not set";

    const auto expected = appData.getChildFile ("Havrel").getChildFile ("Zoli");

    // Only an empty folder left by an earlier run is removed; it is the
    // prefix's own, but a folder with something in it is nobody's to delete.
    if (expected.isDirectory())
        expected.deleteFile();

    const bool madeHere = ! expected.exists();

    const auto first = mxq::getUserSettingsFolder();
    EXPECT_EQ (first.getFullPathName(), expected.getFullPathName());
    EXPECT_TRUE (first.isDirectory());

    if (madeHere)
        EXPECT_EQ (first.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    EXPECT_EQ (mxq::getUserSettingsFolder().getFullPathName(), first.getFullPathName());
}

TEST (WindowsSettingsFolders, TheFactoryFolderIsInTheCommonApplicationDataFolderAndNeverMade)
{
    const auto programData = folderFromVariable ("ProgramData");
    ASSERT_TRUE (programData.isDirectory()) << "ProgramData is not set";

    const auto expected = programData.getChildFile ("Havrel").getChildFile ("Zoli");
    ASSERT_FALSE (expected.getParentDirectory().exists()) << "something else made it";

    EXPECT_EQ (mxq::getFactorySettingsFolder().getFullPathName(), expected.getFullPathName());
    EXPECT_FALSE (expected.getParentDirectory().exists());
}
