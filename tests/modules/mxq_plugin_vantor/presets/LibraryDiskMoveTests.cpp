/*
 * Drives LibraryFile::moveTo over entries in the fixture's User folder. A table of cases gives
 * each row its own numbered folder: the row builds files there, moves one entry to a destination,
 * and then checks the exact error text and the state of each listed path on disk. The rows cover
 * replacing a file, renaming into a sub-folder, moving a whole folder, and moves that reach the
 * same file through a symlink, a linked folder or a hard link. They also cover type mismatches, a
 * missing parent or source, and destinations outside the library. A second test moves a file and a
 * folder to a library on another file system, and expects copies at the destination with nothing
 * left at the source.
 */
#include "LibraryTestFixture.h"
#include "TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace mxq::test
{
namespace
{

using LibraryDiskMoveTest = LibraryTest;

TEST_F (LibraryDiskMoveTest, MovesReplaceAtomicallyAndNeverLoseTheOnlyCopy)
{
    // One row of the table. prepare runs after the row's folder exists, destination is built from
    // the fixture and that folder's name, and after maps each checked path to its expected state.
    struct Case
    {
        const char* what;
        std::function<void()> prepare;           // files below the case's folder
        const char* source;
        std::function<LibraryFile::Ptr (LibraryTest&, const juce::String&)> destination;
        const char* error;                       // empty for success
        std::map<std::string, std::string> after; // path below the case's folder -> content, "" for a folder, "-" for gone
    };

    // Returns a destination factory that resolves path below whatever case folder the loop passes
    // in, so rows can be written before the folder name is known; path must outlive the lambda,
    // which holds for the string literals used here.
    auto below = [] (const char* path)
    {
        return [path] (LibraryTest& t, const juce::String& folder) { return t.at (folder + "/" + path); };
    };

    // Shared by reference with every prepare lambda through file; the loop sets it before each
    // prepare, so each row writes only into its own folder.
    juce::String folder;
    auto file = [&] (const char* path, const char* text) { write (folder + "/" + path, text); };

    // Rows that expect an error also expect the source untouched. A move onto the same path
    // succeeds with no change, but reaching the same file under another name fails, so the only
    // copy is never deleted.
    const Case cases[] = {
        { "replace a file",
          [&] { file ("a.preset", "new"); file ("b.preset", "old"); },
          "a.preset", below ("b.preset"), "",
          { { "a.preset", "-" }, { "b.preset", "new" } } },

        { "into a sub-folder under a new name",
          [&] { file ("a.preset", "new"); makeFolder (folder + "/Sub"); },
          "a.preset", below ("Sub/c.preset"), "",
          { { "a.preset", "-" }, { "Sub/c.preset", "new" } } },

        { "a folder with its content",
          [&] { file ("F/x.preset", "x"); makeFolder (folder + "/G"); },
          "F", below ("G/F2"), "",
          { { "F", "-" }, { "G/F2", "" }, { "G/F2/x.preset", "x" } } },

        { "onto the same path",
          [&] { file ("a.preset", "same"); },
          "a.preset", below ("a.preset"), "",
          { { "a.preset", "same" } } },

        { "the same file through a symlink",
          [&] { file ("a.preset", "only"); fileAt (folder + "/a.preset").createSymbolicLink (fileAt (folder + "/link.preset"), false); },
          "a.preset", below ("link.preset"), "The source and the destination are the same file.",
          { { "a.preset", "only" }, { "link.preset", "only" } } },

        { "the same file through a linked folder",
          [&] { file ("a.preset", "only"); fileAt (folder).createSymbolicLink (fileAt (folder + "/Linked"), false); },
          "a.preset", below ("Linked/a.preset"), "The source and the destination are the same file.",
          { { "a.preset", "only" } } },

        { "the same file through a hard link",
          [&] { file ("a.preset", "only"); ::link (fileAt (folder + "/a.preset").getFullPathName().toRawUTF8(),
                                                   fileAt (folder + "/hard.preset").getFullPathName().toRawUTF8()); },
          "a.preset", below ("hard.preset"), "The source and the destination are the same file.",
          { { "a.preset", "only" }, { "hard.preset", "only" } } },

        { "a folder onto a file fails and keeps both",
          [&] { file ("F/x.preset", "x"); file ("b.preset", "kept"); },
          "F", below ("b.preset"), "Could not move. Source location read-only?",
          { { "F/x.preset", "x" }, { "b.preset", "kept" } } },

        { "a file onto a folder fails and keeps both",
          [&] { file ("a.preset", "a"); file ("F/x.preset", "x"); },
          "a.preset", below ("F"), "Could not move. Source location read-only?",
          { { "a.preset", "a" }, { "F/x.preset", "x" } } },

        { "into a folder that does not exist",
          [&] { file ("a.preset", "a"); },
          "a.preset", below ("Missing/a.preset"), "Could not move. Source location read-only?",
          { { "a.preset", "a" }, { "Missing", "-" } } },

        { "a missing source",
          [&] {},
          "gone.preset", below ("b.preset"), "Could not move. Source location read-only?",
          { { "b.preset", "-" } } },

        { "onto the library's top folder",
          [&] { file ("a.preset", "a"); },
          "a.preset", [] (LibraryTest& t, const juce::String&) { return t.user; }, "You cannot move this outside the library.",
          { { "a.preset", "a" } } },

        { "to a file outside the library",
          [&] { file ("a.preset", "a"); },
          "a.preset", [] (LibraryTest& t, const juce::String&) { return LibraryFile::Ptr (new LibraryDiskFile (t.temp.getRoot().getChildFile ("outside.preset"), nullptr)); },
          "You cannot move this outside the library.",
          { { "a.preset", "a" } } },

        { "out through an extension",
          [&] { file ("a.preset", "a"); },
          "a.preset", [] (LibraryTest& t, const juce::String& f) { return t.at (f + "/b")->withExtension ("/../../../../../escaped"); },
          "You cannot move this outside the library.",
          { { "a.preset", "a" } } },
    };

    // Counts from 1, so the row folders are case1, case2 and so on, in table order.
    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder = "case" + juce::String (++index);
        makeFolder (folder);
        c.prepare();

        // Built after prepare, so the links and folders a row needs already exist when the
        // destination is resolved.
        const auto destination = c.destination (*this, folder);
        // ASSERT stops the whole test, not just this row.
        ASSERT_NE (destination, nullptr);

        // The source is also reached through getChild; for the missing-source row this still
        // yields a non-null entry, whose move then fails.
        const auto result = at (folder + "/" + c.source)->moveTo (destination);
        // An empty expected error means success, because the message of a successful juce::Result
        // is empty.
        EXPECT_EQ (result.getErrorMessage(), c.error);

        for (const auto& [path, content] : c.after)
        {
            const auto f = fileAt (folder + "/" + path);

            // exists() follows links, so a link left pointing at nothing would read as gone;
            // isSymbolicLink catches that case.
            if (content == "-")
                EXPECT_FALSE (f.exists() || f.isSymbolicLink()) << path;
            else if (content.empty())
                EXPECT_TRUE (f.isDirectory()) << path;
            else
                EXPECT_EQ (readBytes (f), content) << path;
        }
    }

    // Both escape rows would have written into the temporary root outside the library, so this is
    // checked once after all rows.
    EXPECT_FALSE (temp.getRoot().getChildFile ("escaped").exists());
    EXPECT_FALSE (temp.getRoot().getChildFile ("outside.preset").exists());
}

TEST_F (LibraryDiskMoveTest, MovesToAnotherFileSystemCopyThenRemoveTheOriginal)
{
    // /dev/shm is used only when it is on a different device from the user folder and is writable,
    // so the move cannot be a plain rename within one file system.
    const juce::File shm ("/dev/shm");
    struct stat here {}, there {};

    if (::stat (shm.getFullPathName().toRawUTF8(), &there) != 0
         || ::stat (userFolder.getFullPathName().toRawUTF8(), &here) != 0
         || here.st_dev == there.st_dev || ! shm.hasWriteAccess())
        GTEST_SKIP() << "no second file system at /dev/shm";

    // A fresh child folder, which the test deletes at the end.
    const auto otherTop = mxq::test::uniqueChildOf (shm, "zoli-presets-test");
    ASSERT_TRUE (otherTop.createDirectory().wasOk());

    auto other = LibrarySuperRoot::build ({ otherTop });
    const auto otherUser = other->getFirstFolder();

    write ("a.preset", "moved");
    write ("F/x.preset", "x");
    // The destination already holds a file of that name, so the file move must replace it.
    otherTop.getChildFile ("a.preset").replaceWithText ("replaced");

    EXPECT_TRUE (at ("a.preset")->moveTo (otherUser->getChild ("a.preset")).wasOk());
    EXPECT_TRUE (at ("F")->moveTo (otherUser->getChild ("F")).wasOk());

    // Each destination holds the moved content.
    EXPECT_EQ (readBytes (otherTop.getChildFile ("a.preset")), "moved");
    EXPECT_EQ (readBytes (otherTop.getChildFile ("F/x.preset")), "x");
    EXPECT_FALSE (fileAt ("a.preset").exists());
    EXPECT_FALSE (fileAt ("F").exists());

    // Nothing half-copied stays behind.
    EXPECT_EQ (otherTop.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);

    // Released before deleting, because the root and its folders hold references to each other and
    // would otherwise keep each other alive.
    other->releaseTopLevelFolders();
    otherTop.deleteRecursively();
}

} // namespace
} // namespace mxq::test
