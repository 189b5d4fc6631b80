/*
 * Checks moveToTrash against a freedesktop-style trash. A trashed entry lands under files/, with a
 * matching .trashinfo record under info/ that holds a percent-encoded original path and a deletion
 * date. readTrashInfo parses a record strictly, and isDeletionDate checks the shape of its date.
 * The tests cover awkward names, name clashes, links, the trash folder's mode, names at the
 * 255-byte limit, how the home trash follows XDG_DATA_HOME, the failure when no trash can be made,
 * and entries on another file system going to that mount's own trash.
 */
#include "LibraryTestFixture.h"
#include "TempFolder.h"

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace mxq::test
{
namespace
{

using LibraryTrashTest = LibraryTest;

// The two values of one record, as text exactly as stored.
struct TrashInfo
{
    juce::String path, date;
};

// Accepts only the three lines in this order, each ending in a newline; anything else becomes a
// path starting "<malformed:", so a failing comparison prints the text it actually got.
TrashInfo readTrashInfo (const juce::File& file)
{
    const auto text = readBytes (file);
    std::smatch match;
    const std::regex form ("\\[Trash Info\\]\nPath=([^\n]*)\nDeletionDate=([^\n]*)\n");

    if (! std::regex_match (text, match, form))
        return { "<malformed: " + juce::String (text) + ">", {} };

    return { juce::String (match[1].str()), juce::String (match[2].str()) };
}

// Checks only the shape YYYY-MM-DDTHH:MM:SS, with no zone or fraction; it does not check that the
// numbers form a real date.
bool isDeletionDate (const juce::String& date)
{
    return std::regex_match (date.toStdString(), std::regex ("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"));
}

TEST_F (LibraryTrashTest, EntriesGoToTheUsersTrashWithARecordOfWhereTheyCameFrom)
{
    // Letters beyond ASCII must be given to juce::String as UTF-8.
    const auto odd = "a b%" + juce::String::fromUTF8 ("\xc3\xa9") + ".preset";
    // The same stem with ".2" before the extension: the name that the second file of that name
    // should get in the trash, because the first file already holds the plain name.
    const auto oddSecond = "a b%" + juce::String::fromUTF8 ("\xc3\xa9") + ".2.preset";

    write (odd, "first");
    write ("Sub/" + odd, "second");
    write ("Sub/Folder/x.preset", "x");
    write ("target.preset", "target");
    // A link to a file, so the test can check that the link itself is trashed and its target left
    // alone.
    ASSERT_TRUE (fileAt ("target.preset").createSymbolicLink (fileAt ("link.preset"), false));

    const auto userPath = userFolder.getFullPathName();

    struct Case { juce::String entry, trashedAs, recordedPath; };

    // Recorded paths are absolute and percent-encoded: the space, the percent sign and each
    // non-ASCII byte are escaped, while the slashes stay.
    const Case cases[] = {
        { odd,                       odd,                     userPath + "/a%20b%25%C3%A9.preset" },
        { "Sub/" + odd,              oddSecond,               userPath + "/Sub/a%20b%25%C3%A9.preset" },
        { "Sub/Folder",              "Folder",                userPath + "/Sub/Folder" },
        { "link.preset",             "link.preset",           userPath + "/link.preset" },
    };

    for (const auto& c : cases)
    {
        const auto name = c.trashedAs;
        SCOPED_TRACE (name);

        const auto original = fileAt (c.entry);
        EXPECT_TRUE (at (c.entry)->moveToTrash().wasOk());
        // exists() alone would miss a link left behind, so isSymbolicLink is checked as well.
        EXPECT_FALSE (original.exists() || original.isSymbolicLink());

        const auto trashed = temp.getTrash().getChildFile ("files").getChildFile (name);
        EXPECT_TRUE (trashed.exists() || trashed.isSymbolicLink());

        // Each record is named after the trashed entry, with ".trashinfo" added.
        const auto info = readTrashInfo (temp.getTrash().getChildFile ("info").getChildFile (name + ".trashinfo"));
        EXPECT_EQ (info.path, c.recordedPath);
        EXPECT_TRUE (isDeletionDate (info.date)) << info.date;
    }

    EXPECT_EQ (readBytes (temp.getTrash().getChildFile ("files/" + odd)), "first");
    EXPECT_EQ (readBytes (temp.getTrash().getChildFile ("files/" + oddSecond)), "second");
    EXPECT_EQ (readBytes (temp.getTrash().getChildFile ("files/Folder/x.preset")), "x");

    // The link went, not what it pointed to.
    EXPECT_TRUE (temp.getTrash().getChildFile ("files/link.preset").isSymbolicLink());
    EXPECT_EQ (readBytes (fileAt ("target.preset")), "target");

    // The trash is the user's alone.
    struct stat info {};
    ASSERT_EQ (::stat (temp.getTrash().getFullPathName().toRawUTF8(), &info), 0);
    // Only the owner may read, write or enter the trash.
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A path that is not there counts as gone already.
    EXPECT_TRUE (at ("missing.preset")->moveToTrash().wasOk());
}

TEST_F (LibraryTrashTest, TheLongestNamesGoToTheTrashUnderNamesWhoseRecordsFit)
{
    const auto e = juce::String::fromUTF8 ("\xc3\xa9");

    // 255 bytes, the longest name here: the record's name adds ".trashinfo".
    const juce::String names[] = {
        juce::String::repeatedString ("x", 248) + ".preset",
        juce::String::repeatedString (e, 124) + ".preset",
        "x." + juce::String::repeatedString ("y", 253),
    };

    const auto info = temp.getTrash().getChildFile ("info");
    const auto files = temp.getTrash().getChildFile ("files");

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        // The byte lengths are 248+7, then 124 two-byte repetitions plus 7, then 2+253, so each is
        // exactly 255.
        ASSERT_EQ (strlen (name.toRawUTF8()), 255u);

        // Twice, so that the second one needs a name of its own as well.
        for (int round = 0; round < 2; ++round)
        {
            // saveText recreates the file under the same name each round.
            ASSERT_TRUE (at (name)->saveText ("content " + juce::String (round)).wasOk());
            EXPECT_TRUE (at (name)->moveToTrash().wasOk());
            EXPECT_FALSE (fileAt (name).exists());
        }

        const auto records = info.findChildFiles (juce::File::findFiles, false, "*.trashinfo");
        // One record per round, and both had to be created, so each record name, including
        // ".trashinfo", must fit within 255 bytes.
        ASSERT_EQ (records.size(), 2);
        juce::StringArray contents;

        for (const auto& record : records)
        {
            const auto trashedName = record.getFileNameWithoutExtension();
            EXPECT_LE (strlen (record.getFileName().toRawUTF8()), 255u);
            // A shortened name keeps a ".preset" extension where the original had one; the third
            // name has no such extension and is not checked for it.
            EXPECT_TRUE (name.endsWith (".preset") ? trashedName.endsWith (".preset") : true) << trashedName;
            // Both records must give the original path built the same way createTrashInfo builds
            // it, taken as the text after "Path=" up to the end of the line.
            EXPECT_EQ (readTrashInfo (record).path,
                       FreedesktopTrash::createTrashInfo (fileAt (name).getFullPathName(), {})
                           .fromFirstOccurrenceOf ("Path=", false, false).upToFirstOccurrenceOf ("\n", false, false));
            contents.add (readBytes (files.getChildFile (trashedName)));
        }

        // Sorted because the order from findChildFiles is not fixed; both contents must be
        // present.
        contents.sort (false);
        EXPECT_EQ (contents, juce::StringArray ({ "content 0", "content 1" }));

        // Emptied so that the next name starts with no records and the count of two holds again.
        info.deleteRecursively();
        files.deleteRecursively();
    }
}

TEST_F (LibraryTrashTest, TheUsersTrashFolderFollowsXdgDataHome)
{
    struct Case { const char* dataHome; juce::File expected; };

    // Only an absolute XDG_DATA_HOME is used; a relative or empty value falls back to
    // .local/share/Trash under the home folder.
    const Case cases[] = {
        { "/somewhere/data", juce::File ("/somewhere/data/Trash") },
        { "relative/data",   temp.getHome().getChildFile (".local/share/Trash") },
        { "",                temp.getHome().getChildFile (".local/share/Trash") },
    };

    for (const auto& c : cases)
    {
        ::setenv ("XDG_DATA_HOME", c.dataHome, 1);
        EXPECT_EQ (FreedesktopTrash::getHomeTrash(), c.expected) << c.dataHome;
    }
}

TEST_F (LibraryTrashTest, WithoutAUsableTrashTheEntryStays)
{
    write ("a.preset", "stays");

    // A file where the data folder should be: no trash can be made there, and
    // a file on the user's own file system goes nowhere else.
    const auto blocker = temp.write ("blocker", "x");
    ::setenv ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8(), 1);

    // The failure gives the generic message, and the file stays where it was.
    EXPECT_EQ (at ("a.preset")->moveToTrash().getErrorMessage(), "Move failed.");
    EXPECT_EQ (readBytes (fileAt ("a.preset")), "stays");
    // No per-user .Trash folder is made at the top of the temporary root instead.
    EXPECT_FALSE (temp.getRoot().getChildFile (".Trash-" + juce::String ((int) ::getuid())).exists());
}

TEST_F (LibraryTrashTest, EntriesOnAnotherFileSystemGoToThatMountsTrash)
{
    const juce::File shm ("/dev/shm");
    struct stat here {}, there {};

    // Needs /dev/shm on a device other than the data home; otherwise the entry would go to the
    // home trash.
    if (::stat (shm.getFullPathName().toRawUTF8(), &there) != 0
         || ::stat (temp.getDataHome().getFullPathName().toRawUTF8(), &here) != 0
         || here.st_dev == there.st_dev || ! shm.hasWriteAccess())
        GTEST_SKIP() << "no second file system at /dev/shm";

    // The mount's trash may be in use by others: only what this test made goes.
    const auto mountTrash = shm.getChildFile (".Trash-" + juce::String ((int) ::getuid()));
    // Remembered so that the mount's trash is removed afterwards only if this test created it.
    const bool trashExisted = mountTrash.exists();

    const auto folder = mxq::test::uniqueChildOf (shm, "zoli-presets-test");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    auto other = LibrarySuperRoot::build ({ folder });

    folder.getChildFile ("a.preset").replaceWithText ("away");
    // On another mount the record holds a path relative to the mount's top, here the folder's name
    // under /dev/shm.
    const auto relative = folder.getFileName() + "/a.preset";

    EXPECT_TRUE (other->getFirstFolder()->getChild ("a.preset")->moveToTrash().wasOk());
    EXPECT_FALSE (folder.getChildFile ("a.preset").exists());

    // The name may be taken by an earlier entry in a shared trash; find ours by its record.
    juce::File infoFile;

    for (const auto& candidate : mountTrash.getChildFile ("info").findChildFiles (juce::File::findFiles, false, "a*.trashinfo"))
        if (readTrashInfo (candidate).path == relative)
            infoFile = candidate;

    ASSERT_TRUE (infoFile.existsAsFile());
    const auto trashed = mountTrash.getChildFile ("files").getChildFile (infoFile.getFileNameWithoutExtension());
    EXPECT_EQ (readBytes (trashed), "away");
    // Nothing went into the home trash instead.
    EXPECT_TRUE (temp.getTrash().getChildFile ("files").findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());

    trashed.deleteFile();
    infoFile.deleteFile();

    if (! trashExisted)
        mountTrash.deleteRecursively();

    // Released before the folder is deleted, so the root and its folder can be freed.
    other->releaseTopLevelFolders();
    folder.deleteRecursively();
}

} // namespace
} // namespace mxq::test
