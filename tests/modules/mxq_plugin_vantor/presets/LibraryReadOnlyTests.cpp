#include "LibraryTestFixture.h"

#include <sys/stat.h>

namespace mxq::test
{
namespace
{

using LibraryReadOnlyTest = LibraryTest;

static constexpr const char* sharedFolderVariable = "ZOLI_PRESETS_TEST_FOLDER";

void setMode (const juce::File& file, mode_t mode)
{
    ::chmod (file.getFullPathName().toRawUTF8(), mode);
}

// CI runs as root, which may write anywhere: the checks run in a child
// process as an unprivileged user, over a library that this process made.
TEST_F (LibraryReadOnlyTest, AReadOnlyLibraryRefusesEveryChangeWithItsText)
{
    if (getChildRole() != "read-only")
    {
        write ("ro.preset", "kept");
        write ("Sub/inner.preset", "inner");
        write ("secret.preset", "hidden");

        setMode (fileAt ("ro.preset"), 0444);
        setMode (fileAt ("Sub/inner.preset"), 0444);
        setMode (fileAt ("secret.preset"), 0000);
        setMode (fileAt ("Sub"), 0555);
        setMode (userFolder, 0555);

        juce::StringPairArray environment;
        environment.set (sharedFolderVariable, userFolder.getFullPathName());

        const auto run = runCurrentTestInChild ("read-only", environment, true);
        EXPECT_TRUE (run.passed()) << run.output;

        EXPECT_EQ (readBytes (fileAt ("ro.preset")), "kept");
        EXPECT_EQ (readBytes (fileAt ("Sub/inner.preset")), "inner");
        EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
        return;
    }

    // In the child: this fixture's own library is writable; the one under
    // test is the parent's.
    const juce::File shared (juce::SystemStats::getEnvironmentVariable (sharedFolderVariable, {}));
    ASSERT_TRUE (shared.isDirectory());

    auto readOnly = LibrarySuperRoot::build ({ shared });
    const auto top = readOnly->getFirstFolder();
    const auto file = top->getChild ("ro.preset");
    const auto sub = top->getChild ("Sub");

    for (const auto& entry : { top, file, sub, sub->getChild ("inner.preset"), sub->getChild ("new.preset") })
        EXPECT_TRUE (entry->isReadOnly()) << entry->getName();

    EXPECT_TRUE (readOnly->areAllFoldersReadOnly());
    EXPECT_FALSE (library->areAllFoldersReadOnly());

    struct Case { const char* what; std::function<juce::Result()> operation; const char* text; };

    const Case cases[] = {
        { "saveText over a file",       [&] { return file->saveText ("x"); },                          "Trying to overwrite a read-only file." },
        { "saveText of a new file",     [&] { return sub->getChild ("new.preset")->saveText ("x"); },  "Could not save.  Disk space?" },
        { "moveTo of a file",           [&] { return file->moveTo (sub->getChild ("moved.preset")); }, "You do not have permission to move this file." },
        { "moveTo of a folder",         [&] { return sub->moveTo (top->getChild ("Moved")); },         "You do not have permission to move this file." },
        { "moveToTrash of a file",      [&] { return file->moveToTrash(); },                           "Move failed." },
        { "moveToTrash of a folder",    [&] { return sub->moveToTrash(); },                            "Move failed." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.operation().getErrorMessage(), c.text) << c.what;

    // A folder that cannot be made reports why.
    const auto folderResult = sub->getChild ("New")->createFolder();
    EXPECT_TRUE (folderResult.failed());
    EXPECT_TRUE (folderResult.getErrorMessage().isNotEmpty());
    EXPECT_FALSE (shared.getChildFile ("Sub/New").exists());

    // A trash move that failed leaves no record behind.
    EXPECT_TRUE (temp.getTrash().getChildFile ("info").findChildFiles (juce::File::findFiles, false).isEmpty());

    // Reading works where it is allowed, and is reported where it is not.
    juce::String text;
    EXPECT_TRUE (file->loadText (text).wasOk());
    EXPECT_EQ (text, "kept");

    juce::String untouched ("untouched");
    EXPECT_EQ (top->getChild ("secret.preset")->loadText (untouched).getErrorMessage(), "Could not read the file.");
    EXPECT_EQ (untouched, "untouched");

    readOnly->releaseTopLevelFolders();
}

} // namespace
} // namespace mxq::test
