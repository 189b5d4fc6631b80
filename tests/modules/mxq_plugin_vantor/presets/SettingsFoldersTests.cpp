/*
 * Tests how getUserSettingsFolder and getFactorySettingsFolder choose their folders from the XDG
 * environment variables, inside a TempLibraryFolder that points HOME and those variables into a
 * temporary root. The user-folder tests set XDG_CONFIG_HOME from a table of cases. They check that
 * the folder is created, that a second call returns it unchanged, and that a path is still
 * returned when a file blocks creation. The factory tests build XDG_DATA_DIRS lists and check
 * which entry is chosen, and that the lookup never creates a folder.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

namespace mxq::test
{
namespace
{

// Each test gets a fresh TempLibraryFolder, so the environment changes a test makes only ever lead
// to paths inside that test's temporary root.
class SettingsFoldersTest : public ::testing::Test
{
public:
    TempLibraryFolder temp;
};

TEST_F (SettingsFoldersTest, TheUserFolderIsCreatedInTheUsersConfigurationFolder)
{
    const auto home = temp.getHome();
    const auto config = temp.getConfigHome();

    // A null configHome keeps the fixture's setting, and "/unset" removes the variable. An empty
    // expected File stands for the HOME fallback, which is resolved below.
    struct Case { const char* configHome; juce::File expected; };

    // Empty and relative values are treated like an unset variable: each falls back to
    // HOME/.config.
    const Case cases[] = {
        { nullptr,            config.getChildFile ("Havrel/Zoli") },
        { "",                 home.getChildFile (".config/Havrel/Zoli") },
        { "relative/config",  home.getChildFile (".config/Havrel/Zoli") },
        { "/unset",           {} },
    };

    for (const auto& c : cases)
    {
        if (c.configHome == nullptr)
            ; // as the fixture set it
        else if (juce::String (c.configHome) == "/unset")
            ::unsetenv ("XDG_CONFIG_HOME");
        else
            ::setenv ("XDG_CONFIG_HOME", c.configHome, 1);

        // For example, the "" case has an empty expected File, so it expects home/.config followed
        // by the settings subfolder.
        const auto expected = c.expected == juce::File() ? home.getChildFile (".config/Havrel/Zoli") : c.expected;
        SCOPED_TRACE (expected.getFullPathName());

        // The folder must not exist yet, or the isDirectory check below would prove nothing. The
        // last three cases share one path, so this holds only because each iteration deletes its
        // folder at the end.
        EXPECT_FALSE (expected.exists());
        const auto first = getUserSettingsFolder();
        EXPECT_EQ (first, expected);
        EXPECT_TRUE (first.isDirectory());

        // Asking again gives the same folder, which stays as it is.
        temp.write (first.getRelativePathFrom (temp.getRoot()) + "/kept.preset", "x");
        // A second call must neither move the folder nor clear it, so the file written into it
        // must survive.
        EXPECT_EQ (getUserSettingsFolder(), first);
        EXPECT_TRUE (first.getChildFile ("kept.preset").existsAsFile());

        // Removing the folder lets the next case, which may expect the same path, start without
        // it.
        first.deleteRecursively();
    }
}

TEST_F (SettingsFoldersTest, AUserFolderThatCannotBeCreatedIsStillReturned)
{
    // A file where the configuration folder should be.
    const auto blocker = temp.write ("blocked", "not a folder");
    ::setenv ("XDG_CONFIG_HOME", blocker.getFullPathName().toRawUTF8(), 1);

    // The path is still worked out even though no folder can be made under a regular file, and the
    // blocking file is left in place.
    EXPECT_EQ (getUserSettingsFolder(), blocker.getChildFile ("Havrel/Zoli"));
    EXPECT_TRUE (blocker.existsAsFile());
}

TEST_F (SettingsFoldersTest, TheFactoryFolderIsFoundAmongTheSystemDataFoldersAndNeverCreated)
{
    const auto first = temp.getRoot().getChildFile ("first");
    const auto second = temp.getRoot().getChildFile ("second");
    // A colon-separated list of two absolute folders, in the same form that XDG_DATA_DIRS uses.
    const auto both = first.getFullPathName() + ":" + second.getFullPathName();

    struct Case { const char* what; juce::String dataDirs; const char* existing; juce::File expected; };

    // With no entry holding the folder, the last entry is chosen; otherwise the first entry that
    // holds it wins. Relative and empty entries are skipped, and a list with no usable entry falls
    // back to /usr/share.
    const Case cases[] = {
        { "none holds it: the last",       both,                                 nullptr,  second.getChildFile ("Havrel/Zoli") },
        { "the second holds it",           both,                                 "second", second.getChildFile ("Havrel/Zoli") },
        { "both hold it: the first",       both,                                 "both",   first.getChildFile ("Havrel/Zoli") },
        { "relative entries are ignored",  "relative:" + first.getFullPathName() + ":", nullptr, first.getChildFile ("Havrel/Zoli") },
        { "nothing usable",                "relative:other",                     nullptr,  juce::File ("/usr/share/Havrel/Zoli") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both roots are cleared so that folders made for the previous case do not count.
        first.deleteRecursively();
        second.deleteRecursively();

        if (c.existing != nullptr)
        {
            second.getChildFile ("Havrel/Zoli").createDirectory();

            if (juce::String (c.existing) == "both")
                first.getChildFile ("Havrel/Zoli").createDirectory();
        }

        ::setenv ("XDG_DATA_DIRS", c.dataDirs.toRawUTF8(), 1);
        // This records whether the folder existed before the lookup, so the check after it can
        // tell whether the lookup created it.
        const bool existedBefore = c.expected.exists();

        EXPECT_EQ (getFactorySettingsFolder(), c.expected);
        EXPECT_EQ (c.expected.exists(), existedBefore);
    }

    // Unset, the standard list applies; whichever folder is chosen, none is made.
    ::unsetenv ("XDG_DATA_DIRS");
    // With the variable unset, the answer depends on what this machine has installed, so either
    // standard location is accepted.
    const auto standard = getFactorySettingsFolder();
    EXPECT_TRUE (standard == juce::File ("/usr/local/share/Havrel/Zoli") || standard == juce::File ("/usr/share/Havrel/Zoli"))
        << standard.getFullPathName();

    // The result can be pinned exactly only when neither standard folder exists. Then the last
    // entry is expected, just as in the first table case.
    if (! juce::File ("/usr/local/share/Havrel/Zoli").exists() && ! juce::File ("/usr/share/Havrel/Zoli").exists())
    {
        EXPECT_EQ (standard, juce::File ("/usr/share/Havrel/Zoli"));
        EXPECT_FALSE (standard.exists());
    }
}

} // namespace
} // namespace mxq::test
