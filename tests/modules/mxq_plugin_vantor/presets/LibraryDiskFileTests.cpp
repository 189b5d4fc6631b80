/*
 * Checks how LibraryDiskFile, a library entry backed by a path on disk, names itself, derives
 * renamed copies, lists folders, judges identity and nesting, and loads and saves text. Each test
 * works on the fixture's user top folder and the library root above it, creating real files,
 * folders, links and pipes before comparing results. Most tests run a table of cases through one
 * set of assertions, so that a new case needs only a new row. Failing operations are checked both
 * for their exact Result text and for leaving the disk as it was. The full-disk test reruns itself
 * in a child process under a file-size limit, so the limit never reaches the parent.
 */
#include "LibraryTestFixture.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxq::test
{
namespace
{

using LibraryDiskFileTest = LibraryTest;

//==============================================================================
TEST_F (LibraryDiskFileTest, NamesComeFromTheFileUnlessADisplayNameIsGiven)
{
    // Fields: the file name on disk, the display name passed in, the expected getName and the
    // expected getDisplayName.
    struct Case { const char* file; const char* displayName; const char* name; const char* shown; };

    // The shown name drops only the last extension, so "a.b.preset" shows "a.b", while a name
    // without a dot shows whole; any non-empty display name wins over the file name.
    const Case cases[] = {
        { "a.preset",     "",         "a.preset",     "a" },
        { "a.preset",     "Shown",    "a.preset",     "Shown" },
        { "a.b.preset",   "",         "a.b.preset",   "a.b" },
        { "Folder",       "",         "Folder",       "Folder" },
        { "Folder",       "Factory",  "Folder",       "Factory" },
        { "no extension", "",         "no extension", "no extension" },
    };

    for (const auto& c : cases)
    {
        // All rows share one set of assertions, so the trace tells which row failed.
        SCOPED_TRACE (c.file + juce::String (" / ") + c.displayName);
        // The entry gets user as its parent, which the getParent check below relies on.
        const LibraryFile::Ptr entry = new LibraryDiskFile (fileAt (c.file), c.displayName, user);

        EXPECT_EQ (entry->getName(), c.name);
        EXPECT_EQ (entry->getDisplayName(), c.shown);
        // The location is the full path even when a display name hides the file name.
        EXPECT_EQ (entry->getLocationDescription(), fileAt (c.file).getFullPathName());
        EXPECT_TRUE (entry->getParent() == user);
    }

    // The library's own folder shows the name it was given.
    EXPECT_EQ (user->getName(), "User");
    // A top folder keeps the display name it was built with, which differs from its name.
    EXPECT_EQ (user->getDisplayName(), "User presets");
}

TEST_F (LibraryDiskFileTest, DerivedEntriesKeepTheLocationAndParentButNeverTheTopLevelFlag)
{
    write ("a.xml", "x");
    // This file exists on disk, so the derived entries are built from a real file.
    const auto preset = at ("a.xml");

    // Such a name can only come from a listing: getChild refuses it.
    const LibraryFile::Ptr tildeFile = new LibraryDiskFile (juce::File (userFolder.getFullPathName() + "/~a.xml"), user);

    // Fields: a label, the derived entry, the file it should point to, its expected shown name and
    // its expected parent.
    struct Case { const char* what; LibraryFile::Ptr derived; juce::File file; const char* shown; LibraryFile::Ptr parent; };

    // withExtension replaces only the last extension, with or without a leading dot, and adds one
    // where there is none; the shown name is then taken afresh from the new name, so "a" and not
    // "a.preset". For a top folder the result is the sibling "User.d", and it keeps library as its
    // parent.
    const Case cases[] = {
        { "withDisplayName of a file",       preset->withDisplayName ("Shown"),   fileAt ("a.xml"),    "Shown", user },
        { "withExtension replaces",          preset->withExtension ("preset"),    fileAt ("a.preset"), "a",     user },
        { "withExtension takes a dot",       preset->withExtension (".preset"),   fileAt ("a.preset"), "a",     user },
        { "withExtension adds",              at ("plain")->withExtension ("preset"), fileAt ("plain.preset"), "plain", user },
        { "withExtension of a tilde name",   tildeFile->withExtension ("preset"), juce::File (userFolder.getFullPathName() + "/~a.preset"), "~a", user },
        { "withDisplayName of a top folder", user->withDisplayName ("Other"),     userFolder,          "Other", library },
        { "withExtension of a top folder",   user->withExtension ("d"),           userFolder.getSiblingFile ("User.d"), "User", library },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // An ASSERT in this loop ends the whole test, so one null entry skips the remaining rows.
        ASSERT_NE (c.derived, nullptr);
        // The cast gives access to getFile and isTopLevelFolder, which only disk entries have.
        auto* disk = dynamic_cast<LibraryDiskFile*> (c.derived.get());
        ASSERT_NE (disk, nullptr);

        EXPECT_EQ (disk->getFile(), c.file);
        EXPECT_EQ (disk->getDisplayName(), c.shown);
        // The flag is not carried over, even to copies derived from user itself.
        EXPECT_FALSE (disk->isTopLevelFolder());
        EXPECT_TRUE (disk->getParent() == c.parent);
    }

    // Deriving leaves the source untouched: user is still a top folder.
    EXPECT_TRUE (user->isTopLevelFolder());
}

TEST_F (LibraryDiskFileTest, ListingsAreInNaturalOrderWithoutHiddenEntriesAndAddToTheArray)
{
    // Extension matching is exact in case and whole: "x.PRESET", "x.preset.bak" and "xpreset" are
    // left out, as are the hidden ".hidden.preset" and ".preset".
    for (auto* name : { "b10.preset", "b2.preset", "B.preset", "a.preset", ".hidden.preset",
                        "x.PRESET", "x.preset.bak", "xpreset", ".preset", "notes.txt", "c.d.preset" })
        write (name, "x");

    // "f.preset" is a folder, so it must appear among the folders and never among the files;
    // ".tmp" is hidden.
    for (auto* name : { "Sub10", "Sub2", "f.preset", ".tmp", "alpha" })
        makeFolder (name);

    // The array already holds the root, which shows that getFiles appends rather than clearing.
    juce::Array<LibraryFile::Ptr> files { library };
    user->getFiles (files, "preset");
    // Natural order ignores case and compares digits as numbers: b2 comes before b10, and B comes
    // before b2.
    EXPECT_EQ (namesOf (files), juce::StringArray ({ "root", "a.preset", "B.preset", "b2.preset", "b10.preset", "c.d.preset" }));

    juce::Array<LibraryFile::Ptr> folders { library };
    user->getSubFolders (folders);
    EXPECT_EQ (namesOf (folders), juce::StringArray ({ "root", "alpha", "f.preset", "Sub2", "Sub10" }));

    // Index 0 is the root that was already in the array, so it is skipped.
    for (int i = 1; i < files.size(); ++i)
    {
        EXPECT_TRUE (files[i]->getParent() == user);
        EXPECT_TRUE (files[i]->isSameOrInside (user));
        EXPECT_FALSE (files[i]->isFolder());
    }

    for (int i = 1; i < folders.size(); ++i)
        EXPECT_TRUE (folders[i]->isFolder());

    // Neither a plain file nor a missing path lists anything.
    for (auto* notAFolder : { "a.preset", "missing" })
    {
        // The same array takes both calls, so output from either one would show up here.
        juce::Array<LibraryFile::Ptr> none;
        at (notAFolder)->getFiles (none, "preset");
        at (notAFolder)->getSubFolders (none);
        EXPECT_TRUE (none.isEmpty()) << notAFolder;
    }
}

TEST_F (LibraryDiskFileTest, LinkedFoldersThatLeadBackUpTheTreeAreNotListed)
{
    makeFolder ("A/B");
    makeFolder ("Shared");
    // createSymbolicLink makes its argument a link pointing at the file it is called on, and it
    // refuses to overwrite.
    ASSERT_TRUE (userFolder.createSymbolicLink (fileAt ("A/B/up"), false));           // to the top folder
    ASSERT_TRUE (fileAt ("A").createSymbolicLink (fileAt ("A/B/parent"), false));     // to its parent
    ASSERT_TRUE (fileAt ("A/B").createSymbolicLink (fileAt ("A/B/self"), false));     // to itself
    ASSERT_TRUE (fileAt ("Shared").createSymbolicLink (fileAt ("A/B/shared"), false)); // elsewhere: fine

    juce::Array<LibraryFile::Ptr> folders;
    at ("A/B")->getSubFolders (folders);
    // Links to the top folder, the parent and the folder itself lead to the folder or its
    // ancestors, so they are dropped; the link to Shared stays under its link name.
    EXPECT_EQ (namesOf (folders), juce::StringArray ({ "shared" }));

    // A link that leads somewhere the walk has been by another road.
    makeFolder ("X/Y");
    // "jump" is a link to X/Y, and X/Y/back is a link to X.
    ASSERT_TRUE (fileAt ("X/Y").createSymbolicLink (fileAt ("jump"), false));
    ASSERT_TRUE (fileAt ("X").createSymbolicLink (fileAt ("X/Y/back"), false));

    juce::Array<LibraryFile::Ptr> viaJump;
    // From "jump", "back" leads to X, which is not an ancestor of the jump path, so it is listed.
    at ("jump")->getSubFolders (viaJump);
    ASSERT_EQ (namesOf (viaJump), juce::StringArray ({ "back" }));

    juce::Array<LibraryFile::Ptr> viaBack;
    // X holds Y, whose real path is the one "jump" leads to, and "jump" is already in the stored
    // parent chain, so Y is not listed.
    viaJump[0]->getSubFolders (viaBack);
    EXPECT_TRUE (viaBack.isEmpty()) << namesOf (viaBack).joinIntoString (", ");
}

TEST_F (LibraryDiskFileTest, NamesThatAreNotUtf8AreLeftOutOfListings)
{
    // JUCE's strings would change these names, so that the entries could
    // neither be read nor written back under their own names.
    const auto userPath = userFolder.getFullPathName().toStdString();

    // Each name holds bytes that are not valid UTF-8; a trailing slash marks a folder, and one
    // name puts a file inside such a folder.
    for (const auto* name : { "Caf\xe9 latin1.preset", "cut\xc3.preset", "a\xe9/inside.preset", "ok\xe9/" })
    {
        // The path stays a std::string, so the raw bytes reach the system calls unchanged.
        std::string path = userPath + "/" + name;

        if (path.back() == '/')
        {
            // mkdir accepts the trailing slash.
            ASSERT_EQ (::mkdir (path.c_str(), 0755), 0) << name;
            continue;
        }

        // For the nested name the folder is made first; the result is ignored because the folder
        // is often the user folder, which already exists.
        const auto slash = path.rfind ('/');
        ::mkdir (path.substr (0, slash).c_str(), 0755);
        // O_EXCL fails if the name already exists, so a repeated row would be caught here.
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE (fd, 0) << name;
        ::close (fd);
    }

    // A name with a valid two-byte sequence must still be listed, so the filter goes by encoding
    // and not by non-ASCII bytes.
    write ("Caf" + juce::String::fromUTF8 ("\xc3\xa9") + ".preset", "x");
    makeFolder ("Sub");

    juce::Array<LibraryFile::Ptr> files, folders;
    user->getFiles (files, "preset");
    user->getSubFolders (folders);

    EXPECT_EQ (namesOf (files), juce::StringArray ({ "Caf" + juce::String::fromUTF8 ("\xc3\xa9") + ".preset" }));
    // Both folders with bad names are left out, so the file inside one of them is never reached.
    EXPECT_EQ (namesOf (folders), juce::StringArray ({ "Sub" }));
}

TEST_F (LibraryDiskFileTest, TheLongestNamesAFolderHoldsCanBeSavedOverAndANameTooLongIsSaidToBe)
{
    // A two-byte UTF-8 sequence, so the byte length of a name is twice its count of these letters.
    const auto e = juce::String::fromUTF8 ("\xc3\xa9");

    struct Case { const char* what; juce::String name; };

    // 255 bytes is the longest name of the file systems in use here.
    const Case cases[] = {
        { "ASCII",        juce::String::repeatedString ("x", 248) + ".preset" },
        { "two-byte letters", juce::String::repeatedString (e, 124) + ".preset" },
    };

    for (const auto& c : cases)
    {
        // Guards the arithmetic above before the saves rely on it.
        ASSERT_EQ (strlen (c.name.toRawUTF8()), 255u) << c.what;
        EXPECT_TRUE (at (c.name)->saveText ("first").wasOk()) << c.what;
        // The second save replaces an existing file whose name is already at the limit.
        EXPECT_TRUE (at (c.name)->saveText ("second").wasOk()) << c.what;
        EXPECT_EQ (readBytes (fileAt (c.name)), "second") << c.what;

        juce::Array<LibraryFile::Ptr> files;
        user->getFiles (files, "preset");
        ASSERT_EQ (namesOf (files), juce::StringArray ({ c.name })) << c.what;

        juce::String text;
        EXPECT_TRUE (files[0]->loadText (text).wasOk()) << c.what;
        EXPECT_EQ (text, "second") << c.what;
        // Deleted so that the next case's listing holds only its own name.
        fileAt (c.name).deleteFile();
    }

    // 249 + 7 = 256 bytes, one over the limit.
    const auto tooLong = juce::String::repeatedString ("x", 249) + ".preset";
    EXPECT_EQ (at (tooLong)->saveText ("x").getErrorMessage(), "The name is too long.");
    // The failed save leaves nothing behind; the earlier cases deleted their own files, so the
    // count is 0.
    EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

//==============================================================================
TEST_F (LibraryDiskFileTest, ChildNamesThatCouldLeaveTheFolderGiveNoEntry)
{
    // Refused: the empty name, "." and "..", names with a slash, absolute paths and names that
    // begin with a tilde.
    for (auto* name : { "", ".", "..", "a/b", "../x", "/etc", "~", "~root", "~/x" })
        EXPECT_EQ (user->getChild (name), nullptr) << "'" << name << "'";

    // Accepted: dots that do not form "." or "..", a tilde that is not first, spaces, a backslash
    // (not a separator here) and a trailing dot.
    for (auto* name : { "a..b", "..a", ".hidden", "a~", "a b", "a\\b", "x." })
    {
        const auto child = user->getChild (name);
        ASSERT_NE (child, nullptr) << name;
        // The entry stays directly inside the user folder, one level down.
        EXPECT_EQ (dynamic_cast<LibraryDiskFile&> (*child).getFile().getParentDirectory(), userFolder) << name;
        EXPECT_EQ (child->getName(), name);
        EXPECT_TRUE (child->isSameOrInside (user)) << name;
        // getChild creates nothing; it gives entries for names that do not exist yet.
        EXPECT_FALSE (child->exists());
    }
}

TEST_F (LibraryDiskFileTest, IdentityIsTheRealPathWithLetterCase)
{
    write ("Sub/a.preset", "x");
    write ("Sub/A.preset", "y");
    makeFolder ("Other");
    ASSERT_TRUE (fileAt ("Sub").createSymbolicLink (fileAt ("Link"), false));

    // An entry with no parent, which must still match a listed entry for the same path.
    const auto free = LibraryFile::Ptr (new LibraryDiskFile (fileAt ("Sub/a.preset"), nullptr));

    struct Case { const char* what; LibraryFile::Ptr first; LibraryFile::Ptr second; bool same; };

    // Identity ignores parents and display names, resolves links (including the folders above a
    // missing file), and keeps letter case; neither the root nor null matches a disk entry.
    const Case cases[] = {
        { "two listings of one path",  at ("Sub/a.preset"),  free,                true },
        { "a display name is no difference", at ("Sub/a.preset")->withDisplayName ("x"), at ("Sub/a.preset"), true },
        { "names differing in case",   at ("Sub/a.preset"),  at ("Sub/A.preset"), false },
        { "through a linked folder",   at ("Link/a.preset"), at ("Sub/a.preset"), true },
        { "missing file under a link", at ("Link/new"),      at ("Sub/new"),      true },
        { "other folder",              at ("Sub"),           at ("Other"),        false },
        { "disk entry and the root",   user,                 library,             false },
        { "null",                      user,                 nullptr,             false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.first->isSameAs (c.second), c.same) << c.what;
}

TEST_F (LibraryDiskFileTest, IsSameOrInsideFollowsTheStoredParents)
{
    write ("A/B/c.preset", "x");

    juce::Array<LibraryFile::Ptr> files;
    at ("A/B")->getFiles (files, "preset");
    ASSERT_EQ (files.size(), 1);

    // Same path as the listed file, but it has no stored parent.
    const LibraryFile::Ptr free = new LibraryDiskFile (fileAt ("A/B/c.preset"), nullptr);

    struct Case { const char* what; LibraryFile::Ptr entry; LibraryFile::Ptr other; bool inside; };

    // Nesting is decided by walking stored parents, so the free entry is not inside A/B even
    // though its path is; it still counts as inside the listed file because the two are the same
    // path.
    const Case cases[] = {
        { "listed file in its folder",  files[0],   at ("A/B"), true },
        { "folder in itself",           at ("A"),   at ("A"),   true },
        { "two levels down",            files[0],   at ("A"),   true },
        { "top folder in the root",     user,       library,    true },
        { "file in the root",           files[0],   library,    true },
        { "folder in its child",        at ("A"),   at ("A/B"), false },
        { "root in a top folder",       library,    user,       false },
        { "free entry in its folder",   free,       at ("A/B"), false },
        { "free entry in itself",       free,       files[0],   true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.entry->isSameOrInside (c.other), c.inside) << c.what;
}

//==============================================================================
TEST_F (LibraryDiskFileTest, RefusalsAndFailuresGiveTheirTextsAndChangeNothing)
{
    write ("a.preset", "kept");
    makeFolder ("Folder");
    // One byte over the cap.
    write ("big.preset", juce::String::repeatedString ("x", (int) LibraryDiskFile::maxTextBytes + 1));
    // Raw bytes ending in an incomplete UTF-8 sequence.
    temp.getRoot().getChildFile ("lib/User/bad.preset").replaceWithData ("ab\xc3", 3);
    // A NUL byte inside the text is also refused as invalid UTF-8.
    temp.getRoot().getChildFile ("lib/User/zero.preset").replaceWithData ("a\0b", 3);
    // A named pipe with a preset name must be refused as not a regular file.
    ASSERT_EQ (::mkfifo (fileAt ("fifo.preset").getFullPathName().toRawUTF8(), 0644), 0);
    // The link itself is a file, but it leads to a device, so the check looks at where the link
    // leads.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (fileAt ("zero.preset.link"), false));

    // Each operation is wrapped in a lambda, so it runs inside the loop and not while the table is
    // built.
    struct Case { const char* what; std::function<juce::Result()> operation; const char* text; };

    const Case cases[] = {
        { "createFolder on a file",          [&] { return at ("a.preset")->createFolder(); },          "A file or folder with this name already exists" },
        { "createFolder on a folder",        [&] { return at ("Folder")->createFolder(); },            "A file or folder with this name already exists" },
        { "createFolderStructure on a file", [&] { return at ("a.preset")->createFolderStructure(); }, "A file or folder with this name already exists" },
        { "saveText onto a folder",          [&] { return at ("Folder")->saveText ("x"); },             "You cannot overwrite a folder with a file of the same name." },
        { "moveTo of a top folder",          [&] { return user->moveTo (at ("x")); },                   "You cannot move this top level folder." },
        { "moveToTrash of a top folder",     [&] { return user->moveToTrash(); },                       "You cannot delete this folder" },
        { "moveTo nowhere",                  [&] { return at ("a.preset")->moveTo (nullptr); },         "There is no destination to move this to." },
        { "moveTo into the root",            [&] { return at ("a.preset")->moveTo (library); },         "Read-only location cannot have things written to it" },
        { "moveTo of a missing file",        [&] { return at ("missing")->moveTo (library); },          "File not found" },
    };

    for (const auto& c : cases)
    {
        const auto result = c.operation();
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_EQ (result.getErrorMessage(), c.text) << c.what;
    }

    // After all the refusals, the file, the folder and the top folder are unchanged.
    EXPECT_EQ (readBytes (fileAt ("a.preset")), "kept");
    EXPECT_TRUE (fileAt ("Folder").isDirectory());
    EXPECT_TRUE (userFolder.isDirectory());

    struct LoadCase { const char* name; const char* text; };

    const LoadCase loads[] = {
        { "missing",     "File not found" },
        { "big.preset",  "The file is too large to open." },
        { "bad.preset",  "The file does not hold valid UTF-8 text." },
        { "zero.preset", "The file does not hold valid UTF-8 text." },
        { "Folder",      "Not a regular file (a folder, a pipe or a device)." },
        { "fifo.preset", "Not a regular file (a folder, a pipe or a device)." },
        { "zero.preset.link", "Not a regular file (a folder, a pipe or a device)." },
    };

    for (const auto& c : loads)
    {
        // The preset value shows that a failed load leaves the output string alone.
        juce::String text ("untouched");
        const auto result = at (c.name)->loadText (text);
        EXPECT_EQ (result.getErrorMessage(), c.text) << c.name;
        EXPECT_EQ (text, "untouched") << c.name;
    }
}

TEST_F (LibraryDiskFileTest, LoadTextReadsUtf8AndDropsAByteOrderMark)
{
    struct Case { const char* bytes; const char* text; };

    // A leading byte order mark is dropped, while multi-byte letters and both line-end styles pass
    // through unchanged; an empty file loads as empty text.
    const Case cases[] = {
        { "plain",                        "plain" },
        { "\xef\xbb\xbfmarked",           "marked" },
        { "caf\xc3\xa9 \xe2\x82\xac",     "caf\xc3\xa9 \xe2\x82\xac" },
        { "line\r\nends\n",               "line\r\nends\n" },
        { "",                             "" },
    };

    for (const auto& c : cases)
    {
        // replaceWithData deletes the file for no bytes.
        fileAt ("t.preset").deleteFile();
        // Creating the file first and then appending keeps a file on disk even for the empty case.
        ASSERT_TRUE (fileAt ("t.preset").create().wasOk());
        fileAt ("t.preset").appendData (c.bytes, strlen (c.bytes));
        juce::String text;
        EXPECT_TRUE (at ("t.preset")->loadText (text).wasOk()) << c.bytes;
        // The expected text is decoded as UTF-8 so it compares with what loadText produced.
        EXPECT_EQ (text, juce::String::fromUTF8 (c.text)) << c.bytes;
    }

    // Exactly the cap still loads.
    write ("cap.preset", juce::String::repeatedString ("y", (int) LibraryDiskFile::maxTextBytes));
    juce::String text;
    EXPECT_TRUE (at ("cap.preset")->loadText (text).wasOk());
    EXPECT_EQ (text.length(), (int) LibraryDiskFile::maxTextBytes);
}

TEST_F (LibraryDiskFileTest, SaveTextWritesUtf8WithCrLfAndLeavesNoTemporaryFile)
{
    struct Case { const char* name; const char* text; const char* bytes; };

    // A bare LF becomes CRLF and an existing CRLF is not doubled; UTF-8 bytes are written as
    // given, and empty text still gives an empty file.
    const Case cases[] = {
        { "new.preset",  "a\nb",            "a\r\nb" },
        { "new.preset",  "a\r\nb\r\n",      "a\r\nb\r\n" },
        { "utf8.preset", "caf\xc3\xa9",     "caf\xc3\xa9" },
        { "empty",       "",                "" },
    };

    for (const auto& c : cases)
    {
        // Some of these files do not exist yet, so saveText must create them.
        const auto entry = at (c.name);
        EXPECT_TRUE (entry->saveText (juce::String::fromUTF8 (c.text)).wasOk()) << c.name;
        EXPECT_EQ (readBytes (fileAt (c.name)), c.bytes) << c.name;
    }

    // A new file gets the usual permissions, a replaced one keeps its own.
    const auto mask = ::umask (0);
    ::umask (mask);
    struct stat fresh {};
    ::stat (fileAt ("utf8.preset").getFullPathName().toRawUTF8(), &fresh);
    // A new file gets 0666 minus the umask; for example, umask 022 gives 0644.
    EXPECT_EQ (fresh.st_mode & 0777, 0666u & ~mask);

    ::chmod (fileAt ("new.preset").getFullPathName().toRawUTF8(), 0640);
    // Overwriting must keep the 0640 that was just set.
    EXPECT_TRUE (at ("new.preset")->saveText ("again").wasOk());
    struct stat info {};
    ::stat (fileAt ("new.preset").getFullPathName().toRawUTF8(), &info);
    EXPECT_EQ (info.st_mode & 0777, 0640u);

    // Only new.preset, utf8.preset and empty remain: no temporary file is left after the saves.
    EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST_F (LibraryDiskFileTest, SaveTextThatCannotBeWrittenWholeKeepsTheOldFile)
{
    // A child process stands for a full disk: it cannot write files beyond a
    // size limit that the new text does not fit under.
    if (getChildRole() != "full disk")
    {
        const auto run = runCurrentTestInChild ("full disk", {}, false);
        EXPECT_TRUE (run.passed()) << run.output;
        return;
    }

    write ("kept.preset", "old");

    ::signal (SIGXFSZ, SIG_IGN);
    // The soft limit is 4096 bytes per file; the hard limit stays unlimited.
    struct rlimit limit { 4096, RLIM_INFINITY };
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &limit), 0);

    // 4096 copies of a 4-byte string make 16384 bytes, well over the limit.
    const auto big = juce::String::repeatedString ("new ", 4096);
    EXPECT_EQ (at ("kept.preset")->saveText (big).getErrorMessage(), "Could not save.  Disk space?");
    EXPECT_EQ (at ("fresh.preset")->saveText (big).getErrorMessage(), "Could not save.  Disk space?");
    // Small text still saves, so the failures above come from the size and not from every write
    // failing.
    EXPECT_TRUE (at ("small.preset")->saveText ("fits").wasOk());

    EXPECT_EQ (readBytes (fileAt ("kept.preset")), "old");
    EXPECT_FALSE (fileAt ("fresh.preset").exists());

    // Nothing half-written is left, hidden or not.
    const auto left = userFolder.findChildFiles (juce::File::findFilesAndDirectories, false);
    // findFilesAndDirectories does not set ignoreHiddenFiles, so hidden leftovers would also be
    // counted; only kept.preset and small.preset should remain.
    EXPECT_EQ (left.size(), 2);
}

} // namespace
} // namespace mxq::test
