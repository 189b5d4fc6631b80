// The disk work behind library entries, as Windows does it: moves that
// replace in one step (across volumes too), names as long as the volume
// allows, the preset extension in any letter case, and the trash.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include "TestLayouts.h"
#include "TestPresetTarget.h"

#include <TempFolder.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using mxq::LibraryDiskFile;
    using mxq::LibraryDiskOperations;
    using mxq::LibraryFile;

    void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first to
        // make the text replace it.
        file.deleteFile();

        // Straight into the file: JUCE's own replacement goes through a
        // temporary name longer than the longest names written here.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        // The flags write plain text without UTF-16 or a byte order mark, and a null line ending
        // leaves line breaks as given.
        out.writeText (text, false, false, nullptr);
    }

    // First lists the visible names, then adds every hidden one with a "hidden:" prefix, sorted.
    // For example, a visible a.preset and a hidden staging folder S give "a.preset" and
    // "hidden:S". Tests compare the exact result, so any leftover entry makes them fail.
    juce::StringArray childNames (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& child : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories
                                                                                     | juce::File::ignoreHiddenFiles))
            names.add (child.getFile().getFileName());

        // The hidden ones too: nothing may be left behind.
        for (const auto& child : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (! names.contains (child.getFile().getFileName()))
                names.add ("hidden:" + child.getFile().getFileName());

        // Sorting ignores letter case, so the expected arrays need not depend on how names compare
        // by case.
        names.sort (true);
        return names;
    }

    /** Holds a file open as another program might, sharing it with nobody. */
    struct OpenElsewhere
    {
        // A share mode of 0 makes every other open of the file fail while the handle is held, so
        // moves, replacements and reads of it are blocked. OPEN_EXISTING never creates the file,
        // and a failed open leaves INVALID_HANDLE_VALUE, which the destructor checks before
        // closing.
        explicit OpenElsewhere (const juce::File& file)
            : handle (::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, 0,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

        ~OpenElsewhere()
        {
            if (handle != INVALID_HANDLE_VALUE)
                ::CloseHandle (handle);
        }

        // The handle is public, so a test can assert that the open worked before relying on it.
        const HANDLE handle;
    };
}

TEST (WindowsLibraryDisk, MoveReplacingPutsTheSourceInPlaceOfTheDestinationOrLeavesBoth)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> prepare;
        const char* source;
        const char* destination;
        const char* heldOpen;   // by another program, or nullptr
        bool moves;
        // Recorded as relative path, "=", then file content, sorted. An entry like "b.preset=a"
        // means a's text now sits at b.
        juce::StringArray after;   // the folder's files, "path=text"
    };

    // Three cases must move. The self-move in other letter case must fail and keep the file. The
    // two held-open cases must fail and leave both files with their own text, so a refused
    // replacement never loses either side.
    const Case cases[] = {
        { "a file to a new name",
          [] (const juce::File& t) { write (t.getChildFile ("a.preset"), "a"); },
          "a.preset", "b.preset", nullptr, true, { "b.preset=a" } },
        { "a file over another",
          [] (const juce::File& t) { write (t.getChildFile ("a.preset"), "a"); write (t.getChildFile ("b.preset"), "b"); },
          "a.preset", "b.preset", nullptr, true, { "b.preset=a" } },
        { "a folder with its content",
          [] (const juce::File& t) { write (t.getChildFile ("A/x.preset"), "x"); },
          "A", "B", nullptr, true, { "B/x.preset=x" } },
        { "a file onto itself in other letter case",
          [] (const juce::File& t) { write (t.getChildFile ("a.preset"), "a"); },
          "a.preset", "A.PRESET", nullptr, false, { "a.preset=a" } },
        { "a file over one that another program holds open",
          [] (const juce::File& t) { write (t.getChildFile ("a.preset"), "a"); write (t.getChildFile ("b.preset"), "b"); },
          "a.preset", "b.preset", "b.preset", false, { "a.preset=a", "b.preset=b" } },
        { "a file that another program holds open over another",
          [] (const juce::File& t) { write (t.getChildFile ("a.preset"), "a"); write (t.getChildFile ("b.preset"), "b"); },
          "a.preset", "b.preset", "a.preset", false, { "a.preset=a", "b.preset=b" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const mxq::test::TempFolder temp ("zoli-move");
        c.prepare (temp.folder);

        // The holder is created only when the case names a file to hold, and it lives across the
        // move.
        std::unique_ptr<OpenElsewhere> holder;

        if (c.heldOpen != nullptr)
            holder = std::make_unique<OpenElsewhere> (temp.getChildFile (c.heldOpen));

        const auto moved = LibraryDiskOperations::moveReplacing (temp.getChildFile (c.source), temp.getChildFile (c.destination));
        EXPECT_EQ (moved.wasOk(), c.moves) << moved.getErrorMessage();
        // The file is released before the results are read: with sharing refused, loadFileAsString
        // on it would fail.
        holder.reset();

        juce::StringArray after;

        // Searches the folder recursively for files only. Backslashes become slashes so the
        // expected paths can be written with '/'.
        for (const auto& file : temp.folder.findChildFiles (juce::File::findFiles, true, "*"))
            after.add (file.getRelativePathFrom (temp.folder).replaceCharacter ('\\', '/') + "=" + file.loadFileAsString());

        after.sort (true);
        EXPECT_EQ (after, c.after);
        // No hidden entry may remain at the top of the folder, such as a temporary copy from a
        // failed replacement. On failure the listing is printed.
        EXPECT_EQ (childNames (temp.folder).joinIntoString (",").contains ("hidden:"), false) << childNames (temp.folder).joinIntoString (", ");
    }
}

TEST (WindowsLibraryDisk, MovesToAnotherVolumeCopyFirstAndRemoveTheOriginalLast)
{
    const auto otherVolume = windows_test::otherVolumeFolder();

    // Skips when the test command provided no folder on a second volume, since a same-volume move
    // would not test copying.
    if (! otherVolume.isDirectory())
        GTEST_SKIP() << "this machine has no second file system for the test command to use";

    struct Case
    {
        const char* what;
        bool folder;
        bool destinationExists;
        bool sourceHeldOpen;
    };

    for (const auto& c : { Case { "a file to a new name", false, false, false },
                           Case { "a file over another", false, true, false },
                           Case { "a folder with its content", true, false, false },
                           Case { "a file that another program holds open over another", false, true, true } })
    {
        SCOPED_TRACE (c.what);
        const mxq::test::TempFolder temp ("zoli-move-across");
        // Each case gets a uniquely named folder on the other volume, deleted recursively by the
        // guard whatever the outcome.
        const auto there = otherVolume.getChildFile (juce::Uuid().toString());
        ASSERT_TRUE (there.createDirectory());
        const juce::ScopeGuard removeThere { [there] { there.deleteRecursively(); } };

        const auto source = temp.getChildFile (c.folder ? "A" : "a.preset");
        const auto destination = there.getChildFile (c.folder ? "B" : "b.preset");
        // For folder cases the text goes into A/x.preset, so the move must carry content.
        // Otherwise the source file itself holds it.
        write (c.folder ? source.getChildFile ("x.preset") : source, "moved");

        if (c.destinationExists)
            write (destination, "replaced");

        std::unique_ptr<OpenElsewhere> holder;

        if (c.sourceHeldOpen)
            holder = std::make_unique<OpenElsewhere> (source);

        const auto moved = LibraryDiskOperations::moveReplacing (source, destination);
        holder.reset();

        // A held source must make the move fail without deleting the destination or leaving a
        // partial copy beside it; only the destination may be in there.
        if (c.sourceHeldOpen)
        {
            // Nothing could be moved, and nothing was lost.
            EXPECT_TRUE (moved.failed());
            EXPECT_EQ (source.loadFileAsString(), "moved");
            EXPECT_EQ (destination.loadFileAsString(), "replaced");
            EXPECT_EQ (childNames (there), juce::StringArray { destination.getFileName() });
            continue;
        }

        ASSERT_TRUE (moved.wasOk()) << moved.getErrorMessage();

        // The source is gone only after the copy is complete: the destination holds "moved", and
        // there holds nothing but the destination.
        EXPECT_FALSE (source.exists());
        EXPECT_EQ ((c.folder ? destination.getChildFile ("x.preset") : destination).loadFileAsString(), "moved");
        EXPECT_EQ (childNames (there), juce::StringArray { destination.getFileName() });
    }
}

TEST (WindowsLibraryDisk, MovesToAnotherVolumeGiveTheMovedEntryTheOriginalsAttributes)
{
    const auto otherVolume = windows_test::otherVolumeFolder();

    if (! otherVolume.isDirectory())
        GTEST_SKIP() << "this machine has no second file system for the test command to use";

    // Masks to hidden, read-only and system, so bits such as archive or directory do not affect
    // the comparison. On failure GetFileAttributesW returns INVALID_FILE_ATTRIBUTES, which keeps
    // all three bits set, so a missing destination never equals an expected value.
    const auto attributesOf = [] (const juce::File& file)
    {
        return ::GetFileAttributesW (file.getFullPathName().toWideCharPointer())
                 & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
    };

    struct Case
    {
        const char* what;
        bool folder;
        DWORD attributes;   // the original's, and so the moved entry's
    };

    for (const auto& c : { Case { "a plain file",    false, 0 },
                           Case { "a hidden file",   false, FILE_ATTRIBUTE_HIDDEN },
                           Case { "a plain folder",  true,  0 },
                           Case { "a hidden folder", true,  FILE_ATTRIBUTE_HIDDEN } })
    {
        SCOPED_TRACE (c.what);
        const mxq::test::TempFolder temp ("zoli-move-attributes");
        const auto there = otherVolume.getChildFile (juce::Uuid().toString());
        ASSERT_TRUE (there.createDirectory());
        const juce::ScopeGuard removeThere { [there] { there.deleteRecursively(); } };

        const auto source = temp.getChildFile (c.folder ? "A" : "a.preset");
        const auto destination = there.getChildFile (c.folder ? "B" : "b.preset");
        write (c.folder ? source.getChildFile ("x.preset") : source, "moved");

        // Plain cases leave the attributes as created.
        if (c.attributes != 0)
            ASSERT_TRUE (::SetFileAttributesW (source.getFullPathName().toWideCharPointer(), c.attributes));

        const auto moved = LibraryDiskOperations::moveReplacing (source, destination);
        ASSERT_TRUE (moved.wasOk()) << moved.getErrorMessage();

        // The copy on the other volume must carry the original's attributes among the three masked
        // bits.
        EXPECT_EQ (attributesOf (destination), c.attributes);

        // The folder's hidden flag must not spread to the files copied inside it.
        if (c.folder)
            EXPECT_EQ (attributesOf (destination.getChildFile ("x.preset")), 0u);

        const auto listed = LibraryDiskOperations::listChildren (there, juce::File::findFilesAndDirectories);
        // listChildren leaves hidden entries out: a plain moved entry is listed once, a hidden one
        // not at all. childNames confirms the hidden entry still exists, under the "hidden:"
        // prefix.
        EXPECT_EQ (listed.size(), c.attributes == 0 ? 1 : 0);
        EXPECT_EQ (childNames (there), juce::StringArray { (c.attributes == 0 ? "" : "hidden:") + destination.getFileName() });
    }
}

TEST (WindowsLibraryDisk, AFolderBeingFilledBesideItsDestinationIsLeftOutOfListings)
{
    const mxq::test::TempFolder temp ("zoli-staging");
    write (temp.getChildFile ("a.preset"), "a");

    // The staging folder for B is made hidden, so it stays out of plain listings while it is being
    // filled. B itself does not exist here.
    const auto staging = LibraryDiskOperations::createHiddenSibling (temp.getChildFile ("B"), true);
    ASSERT_TRUE (staging.isDirectory());
    EXPECT_NE (::GetFileAttributesW (staging.getFullPathName().toWideCharPointer()) & FILE_ATTRIBUTE_HIDDEN, 0u);

    // Only a.preset is listed, and the library entry for the folder reports no subfolders, so a
    // half-filled staging folder never appears to the user.
    EXPECT_EQ (LibraryDiskOperations::listChildren (temp.folder, juce::File::findFilesAndDirectories),
               juce::Array<juce::File> { temp.getChildFile ("a.preset") });

    juce::Array<LibraryFile::Ptr> entries;
    const LibraryFile::Ptr folder = new LibraryDiskFile (temp.folder, nullptr);
    folder->getSubFolders (entries);
    EXPECT_TRUE (entries.isEmpty());
}

TEST (WindowsLibraryDisk, ANameIsTooLongPastTheLongestTheVolumeAllowsCountedInUtf16Units)
{
    const mxq::test::TempFolder temp ("zoli-names");
    const auto longest = LibraryDiskOperations::getLongestName (temp.folder);
    // The temporary folder's volume must report the common 255-unit limit, on which every case
    // below depends.
    ASSERT_EQ (longest, 255u);

    const auto emoji = juce::String::charToString ((juce::juce_wchar) 0x1f600);   // two UTF-16 units
    const auto accent = juce::String::charToString ((juce::juce_wchar) 0xe9);     // one unit, two UTF-8 bytes

    struct Case
    {
        const char* what;
        juce::String name;
        bool tooLong;
    };

    // 255 é are 255 UTF-16 units despite 510 UTF-8 bytes, so bytes are not counted. 127 emoji plus
    // x are 127×2+1 = 255 units and fit. 128 emoji are only 128 characters but 256 units and are
    // too long, so characters are not counted either.
    const Case cases[] = {
        { "255 letters",                   juce::String::repeatedString ("x", 255),        false },
        { "256 letters",                   juce::String::repeatedString ("x", 256),        true },
        { "255 units, 510 bytes of UTF-8", juce::String::repeatedString (accent, 255),     false },
        { "127 pairs and a letter",        juce::String::repeatedString (emoji, 127) + "x", false },
        { "128 pairs",                     juce::String::repeatedString (emoji, 128),      true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The name is judged on the child File made from it, the same way entries are built.
        EXPECT_EQ (LibraryDiskOperations::isNameTooLong (LibraryDiskOperations::getChildByName (temp.folder, c.name)), c.tooLong);
    }
}

TEST (WindowsLibraryDisk, SavingOverAPresetWorksForEveryNameTheVolumeHolds)
{
    const mxq::test::TempFolder temp ("zoli-long-names");
    const LibraryFile::Ptr folder = new LibraryDiskFile (temp.folder, nullptr);

    // With ".preset" added, the names run from 207 to 255 units. The last one equals the limit, so
    // replacing it must not go through a longer temporary name.
    for (const int length : { 200, 224, 225, 240, 248 })
    {
        SCOPED_TRACE (length);
        const auto name = juce::String::repeatedString ("n", length) + ".preset";
        write (temp.getChildFile (name), "old");

        const auto saved = folder->getChild (name)->saveText ("new");
        EXPECT_TRUE (saved.wasOk()) << saved.getErrorMessage();
        EXPECT_EQ (temp.getChildFile (name).loadFileAsString(), "new");
        // The replacement leaves nothing beside the file, hidden or not.
        EXPECT_EQ (childNames (temp.folder), juce::StringArray { name });

        // The file is deleted so the next length starts from an empty folder.
        temp.getChildFile (name).deleteFile();
    }

    for (const bool existing : { false, true })
    {
        SCOPED_TRACE (existing ? "over an existing file" : "a new file");
        // 249 letters plus ".preset" make 256 units, one past the limit. The save is refused with
        // its message and creates nothing, in an empty folder or in one that holds a file.
        const auto name = juce::String::repeatedString ("n", 249) + ".preset";

        if (existing)
            write (temp.getChildFile ("x.preset"), "x");   // the volume cannot hold the long one

        EXPECT_EQ (folder->getChild (name)->saveText ("new").getErrorMessage(), "The name is too long.");
        EXPECT_FALSE (temp.getChildFile (name).exists());
    }
}

TEST (WindowsLibraryDisk, SavingOverAPresetThatAnotherProgramHoldsOpenKeepsIt)
{
    const mxq::test::TempFolder temp ("zoli-held");
    write (temp.getChildFile ("a.preset"), "old");
    const LibraryFile::Ptr file = new LibraryDiskFile (temp.getChildFile ("a.preset"), nullptr);

    {
        // The holder lives in an inner block, so the file is released before the checks below.
        const OpenElsewhere holder (temp.getChildFile ("a.preset"));
        ASSERT_NE (holder.handle, INVALID_HANDLE_VALUE);
        // The failure is reported with the save's error message, not silently ignored.
        EXPECT_EQ (file->saveText ("new").getErrorMessage(), "Could not save.  Disk space?");
    }

    EXPECT_EQ (temp.getChildFile ("a.preset").loadFileAsString(), "old");
    // A failed save leaves the old content and no leftover file.
    EXPECT_EQ (childNames (temp.folder), juce::StringArray { "a.preset" });

    // Once released, the same entry saves normally, so the failure left nothing that blocks later
    // saves.
    EXPECT_TRUE (file->saveText ("new").wasOk());
    EXPECT_EQ (temp.getChildFile ("a.preset").loadFileAsString(), "new");
}

TEST (WindowsLibraryDisk, ASavedFileKeepsTheAttributesOfTheOneItReplaces)
{
    const mxq::test::TempFolder temp ("zoli-attributes");
    const LibraryFile::Ptr folder = new LibraryDiskFile (temp.folder, nullptr);
    const auto attributesOf = [&temp] (const char* name)
    {
        return ::GetFileAttributesW (temp.getChildFile (name).getFullPathName().toWideCharPointer());
    };

    write (temp.getChildFile ("hidden.preset"), "old");
    // SetFileAttributesW replaces all attributes, so the file carries only the hidden flag.
    ASSERT_TRUE (::SetFileAttributesW (temp.getChildFile ("hidden.preset").getFullPathName().toWideCharPointer(), FILE_ATTRIBUTE_HIDDEN));

    ASSERT_TRUE (folder->getChild ("hidden.preset")->saveText ("new").wasOk());
    ASSERT_TRUE (folder->getChild ("new.preset")->saveText ("new").wasOk());

    // The replaced file stays hidden, while a new file written beside it does not take that flag.
    EXPECT_NE (attributesOf ("hidden.preset") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ (attributesOf ("new.preset") & FILE_ATTRIBUTE_HIDDEN, 0u);   // as written beside it, it was
    EXPECT_EQ (temp.getChildFile ("hidden.preset").loadFileAsString(), "new");
}

TEST (WindowsLibraryDisk, ThePresetExtensionIsMatchedInAnyLetterCase)
{
    const mxq::test::TempFolder temp ("zoli-extension");

    // Besides the three presets in mixed letter case, the distractors are another extension, a
    // name that is only "preset", a name ending in ".bak", and below a folder named like a preset.
    // None of them may be listed.
    for (auto* name : { "soft.preset", "LOUD.PRESET", "Mid.Preset", "other.txt", "preset", "soft.preset.bak" })
        write (temp.getChildFile (name), name);

    ASSERT_TRUE (temp.getChildFile ("Folder.preset").createDirectory());

    const LibraryFile::Ptr folder = new LibraryDiskFile (temp.folder, nullptr);
    juce::Array<LibraryFile::Ptr> files;
    folder->getFiles (files, "preset");

    juce::StringArray names;

    for (const auto& file : files)
        names.add (file->getName());

    names.sort (true);
    EXPECT_EQ (names, (juce::StringArray { "LOUD.PRESET", "Mid.Preset", "soft.preset" }));
}

TEST (WindowsLibraryDisk, EntriesGoToTheTrashWhereTheUserCanTakeThemBack)
{
    const auto trash = windows_test::trashFolder();
    // The trash must exist with its files folder, which the test command creates before running.
    ASSERT_TRUE (trash.getChildFile ("files").isDirectory()) << "run through the test command, which makes the trash";

    const mxq::test::TempFolder temp ("zoli-trash");
    // A UUID keeps the names apart from anything already in the shared trash.
    const auto unique = juce::Uuid().toString();
    const auto fileName = "a-" + unique + ".preset";
    const auto folderName = "F-" + unique;
    write (temp.getChildFile ("Top/" + fileName), "a");
    write (temp.getChildFile ("Top/" + folderName + "/b.preset"), "b");

    const auto library = mxq::LibrarySuperRoot::build ({ temp.getChildFile ("Top") });
    const juce::ScopeGuard release { [&library] { library->releaseTopLevelFolders(); } };
    const auto top = library->getFirstFolder();

    // A file and a folder go to the trash. A missing entry still reports success. The library's
    // top folder is refused with the message shown.
    EXPECT_TRUE (top->getChild (fileName)->moveToTrash().wasOk());
    EXPECT_TRUE (top->getChild (folderName)->moveToTrash().wasOk());
    EXPECT_TRUE (top->getChild ("missing.preset")->moveToTrash().wasOk());
    EXPECT_EQ (top->moveToTrash().getErrorMessage(), "You cannot delete this folder");

    // Top is left empty, with no hidden entries either.
    EXPECT_EQ (childNames (temp.getChildFile ("Top")), juce::StringArray());
    EXPECT_EQ (trash.getChildFile ("files/" + fileName).loadFileAsString(), "a");
    EXPECT_EQ (trash.getChildFile ("files/" + folderName + "/b.preset").loadFileAsString(), "b");
    // Each trashed entry has a matching .trashinfo record in the info folder.
    EXPECT_TRUE (trash.getChildFile ("info/" + fileName + ".trashinfo").existsAsFile());

    // A second entry of the same name keeps the first one.
    write (temp.getChildFile ("Top/" + fileName), "again");
    EXPECT_TRUE (top->getChild (fileName)->moveToTrash().wasOk());
    EXPECT_FALSE (temp.getChildFile ("Top/" + fileName).exists());
    EXPECT_EQ (trash.getChildFile ("files/" + fileName).loadFileAsString(), "a");
    // Two files now match the unique prefix and the first kept its content, so the second entry
    // was stored under another name instead of overwriting it.
    EXPECT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findFiles, "a-" + unique + "*"), 2);
}
