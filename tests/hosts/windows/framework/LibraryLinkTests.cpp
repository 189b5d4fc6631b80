// Library entries reached through links, laid out on the Linux side: the
// real path comes from the opened file, so one file reached by two paths is
// known as one, links back up the tree are left out of every walk, and a
// folder that is or holds a link is not copied to another volume.

#include "TestLayouts.h"
#include "TestPresetTarget.h"

#include <gtest/gtest.h>

namespace
{
    using mxq::CrossDiskMove;
    using mxq::LibraryDiskFile;
    using mxq::LibraryDiskOperations;
    using mxq::LibraryFile;

    juce::File layout (const char* name)
    {
        // The layouts folder is laid out by the test command, as TheLayoutsAreThere checks.
        return windows_test::linkLayouts().getChildFile (name);
    }

    juce::StringArray namesOf (const juce::Array<LibraryFile::Ptr>& entries)
    {
        juce::StringArray names;

        for (const auto& entry : entries)
            names.add (entry->getName());

        return names;
    }

    // Everything in the folder, hidden or not, as paths relative to it;
    // links are not followed.
    juce::StringArray everythingIn (const juce::File& folder)
    {
        juce::StringArray names;

        // Recursive but with FollowSymlinks::no, so a link back up the tree cannot make the
        // listing endless and links appear as the entries they are.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getRelativePathFrom (folder).replaceCharacter ('\\', '/'));

        names.sort (true);
        return names;
    }

    // Every folder and file below the folder, depth first, as paths relative
    // to it; stops 20 levels down.
    void walk (const LibraryFile::Ptr& folder, const juce::String& path, juce::StringArray& seen, int depth = 0)
    {
        // Calls past depth 20 add a marker line and stop, so a walk that loops shows up as a
        // mismatch in the result instead of a hang.
        if (depth > 20)
        {
            seen.add (path + "/... (deeper than 20 levels)");
            return;
        }

        juce::Array<LibraryFile::Ptr> entries;
        folder->getSubFolders (entries);

        for (const auto& sub : entries)
        {
            // Each folder is recorded with a trailing slash before its contents, then the preset
            // files of the current folder follow. A root holding Real/r.preset gives "Real/" and
            // then "Real/r.preset".
            seen.add (path + sub->getName() + "/");
            walk (sub, path + sub->getName() + "/", seen, depth + 1);
        }

        entries.clear();
        folder->getFiles (entries, "preset");

        for (const auto& file : entries)
            seen.add (path + file->getName());
    }
}

TEST (WindowsLibraryLinks, TheLayoutsAreThere)
{
    ASSERT_TRUE (layout ("move/Fav").isDirectory()) << "run through the test command, which lays them out: "
                                                    << windows_test::linkLayouts().getFullPathName();
    EXPECT_TRUE (layout ("move/Fav/a.preset").existsAsFile());
}

TEST (WindowsLibraryLinks, RealPathsFollowLinksAndTakeTheLetterCaseOfTheDisk)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };

    // Fav is a link to Bass, and letter case follows the disk. Names past the existing part are
    // kept as written: new.preset and New/deeper.preset are appended to the resolved Bass. In
    // loops, up leads to its parent and self leads back to loops, so loops/self/Real/up/Real comes
    // to loops/Real.
    const Case cases[] = {
        { "move/Bass/a.preset",         "move/Bass/a.preset" },
        { "move/Fav/a.preset",          "move/Bass/a.preset" },
        { "move/Fav",                   "move/Bass" },
        { "MOVE/bass/A.PRESET",         "move/Bass/a.preset" },
        { "move/Fav/new.preset",        "move/Bass/new.preset" },   // not on disk: appended as written
        { "move/Fav/New/deeper.preset", "move/Bass/New/deeper.preset" },
        { "loops/Real/up",              "loops" },
        { "loops/self/Real/up/Real",    "loops/Real" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        // The expected value is the full path under the layouts folder with Windows separators.
        const auto expected = windows_test::linkLayouts().getFullPathName() + "\\"
                                + juce::String (c.expected).replaceCharacter ('/', '\\');
        EXPECT_EQ (LibraryDiskOperations::getRealPath (layout (c.path)), expected);
    }
}

TEST (WindowsLibraryLinks, TwoPathsToOneFileAreTheSameExistingFile)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool same;
    };

    // Linked folders, other letter case, hard links and the self link all count as one file. A
    // separate file, or a path that is not on disk, does not match.
    const Case cases[] = {
        { "move/Bass/a.preset", "move/Fav/a.preset",  true },   // through a linked folder
        { "move/Bass/a.preset", "MOVE/FAV/A.PRESET",  true },   // and in other letter case
        { "move/Bass",          "move/Fav",           true },
        { "hard/a.preset",      "hard/b.preset",      true },   // hard links
        { "loops",              "loops/self",         true },
        { "move/Bass/a.preset", "hard/a.preset",      false },
        { "move/Bass/a.preset", "move/Fav/b.preset",  false },  // not on disk
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.first) + " / " + c.second);
        EXPECT_EQ (LibraryDiskOperations::areSameExistingFile (layout (c.first), layout (c.second)), c.same);
        // Both orders are checked, so the result must not depend on which path comes first.
        EXPECT_EQ (LibraryDiskOperations::areSameExistingFile (layout (c.second), layout (c.first)), c.same);
    }

    const LibraryFile::Ptr viaLink = new LibraryDiskFile (layout ("move/Fav/a.preset"), nullptr);
    // isSameAs on library entries agrees with areSameExistingFile for a path through the link.
    EXPECT_TRUE (viaLink->isSameAs (new LibraryDiskFile (layout ("move/Bass/a.preset"), nullptr)));
}

TEST (WindowsLibraryLinks, MovingAPresetIntoALinkedFolderThatLeadsToItsOwnKeepsIt)
{
    const auto library = mxq::LibrarySuperRoot::build ({ layout ("move") });
    const juce::ScopeGuard release { [&library] { library->releaseTopLevelFolders(); } };

    const auto top = library->getFirstFolder();
    // Fav leads to Bass, so source and destination are one file. The move is refused with its
    // message, and the preset keeps its content.
    const auto source = top->getChild ("Bass")->getChild ("a.preset");
    const auto destination = top->getChild ("Fav")->getChild ("a.preset");

    const auto moved = source->moveTo (destination);

    EXPECT_EQ (moved.getErrorMessage(), "The source and the destination are the same file.");
    EXPECT_EQ (layout ("move/Bass/a.preset").loadFileAsString(), "bass");

    // Replacing it by hand the same way is refused too.
    EXPECT_TRUE (LibraryDiskOperations::moveReplacing (layout ("move/Bass/a.preset"), layout ("move/Fav/a.preset")).failed());
    EXPECT_EQ (layout ("move/Bass/a.preset").loadFileAsString(), "bass");
}

TEST (WindowsLibraryLinks, LinksBackUpTheTreeAreLeftOutOfListingsAndWalks)
{
    const auto library = mxq::LibrarySuperRoot::build ({ layout ("loops") });
    const juce::ScopeGuard release { [&library] { library->releaseTopLevelFolders(); } };
    const auto top = library->getFirstFolder();

    juce::Array<LibraryFile::Ptr> folders;
    top->getSubFolders (folders);
    // The self link is left out, so Real is the only subfolder of the root.
    EXPECT_EQ (namesOf (folders), juce::StringArray { "Real" });

    juce::StringArray seen;
    walk (top, {}, seen);
    // The walk sees Real and its one preset once each, with no depth marker, so no link is
    // followed back up.
    EXPECT_EQ (seen, (juce::StringArray { "Real/", "Real/r.preset" }));
}

TEST (WindowsLibraryLinks, StepsThroughALibraryWithLinksUpTheTreeComeBackToTheOnePreset)
{
    mxq::MessageRouter router;
    juce::Array<mxq::ConfigurationTarget*> targets;
    mxq::test::TestPresetProcessor processor;
    mxq::test::TestPresetTarget target (processor, mxq::LibrarySuperRoot::build ({ layout ("loops") }), targets, router);

    // Steps go next, previous, next. Each must land on the only preset, reported by its real
    // location.
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE (step);
        step % 2 == 0 ? target.loadNextPreset() : target.loadPreviousPreset();

        ASSERT_NE (target.getCurrentFile(), nullptr);
        EXPECT_EQ (target.getCurrentFile()->getLocationDescription(), layout ("loops/Real/r.preset").getFullPathName());
    }
}

TEST (WindowsLibraryLinks, AFolderThatIsOrHoldsALinkIsNotCopiedToAnotherVolume)
{
    const auto otherVolume = windows_test::otherVolumeFolder();

    if (! otherVolume.isDirectory())
        GTEST_SKIP() << "this machine has no second file system for the test command to use";

    struct Case
    {
        const char* folder;      // in across/
        const char* refusal;     // nullptr: it moves
        const char* inside;      // what it holds, which stays or moves with it
    };

    // Wine shows a link to a file as the file itself, so a folder holding
    // only such a link is not among them.
    const Case cases[] = {
        { "Top",      CrossDiskMove::folderHoldsLinkText, "a.preset" },
        { "Nested",   CrossDiskMove::folderHoldsLinkText, "Sub/a.preset" },
        { "Loop",     CrossDiskMove::folderHoldsLinkText, "a.preset" },
        { "Linked",   CrossDiskMove::folderIsLinkText,    "t.preset" },
        { "Deep128",  CrossDiskMove::folderTooDeepText,   "d" },
        { "Deep127",  nullptr,                            "d" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        const auto source = layout ("across").getChildFile (c.folder);
        const auto there = otherVolume.getChildFile (juce::Uuid().toString());
        ASSERT_TRUE (there.createDirectory());
        const juce::ScopeGuard removeThere { [there] { there.deleteRecursively(); } };
        const auto destination = there.getChildFile ("Moved");

        // Taken before the move, so both outcomes can be compared with the source as it was.
        const auto before = everythingIn (source);
        const auto moved = LibraryDiskOperations::moveReplacing (source, destination);

        if (c.refusal == nullptr)
        {
            ASSERT_TRUE (moved.wasOk()) << moved.getErrorMessage();
            EXPECT_FALSE (source.exists());
            EXPECT_EQ (everythingIn (destination), before);
            EXPECT_TRUE (destination.getChildFile (c.inside).exists());
            // There holds the moved folder plus everything that was in the source, so no extra
            // copy was left beside it.
            EXPECT_EQ (everythingIn (there).size(), before.size() + 1);   // the folder itself, no copy left aside
            continue;
        }

        // Refused before anything was copied, with a text the user is shown.
        EXPECT_EQ (moved.getErrorMessage(), juce::String (c.refusal));
        EXPECT_TRUE (CrossDiskMove::isRefusalForTheUser (moved));
        EXPECT_EQ (everythingIn (there), juce::StringArray());
        EXPECT_EQ (everythingIn (source), before);
        EXPECT_TRUE (source.getChildFile (c.inside).exists());
    }

    // Moving Linked must not touch the folder it links to: Target still holds t.preset.
    EXPECT_EQ (everythingIn (layout ("across/Target")), juce::StringArray { "t.preset" });
}

TEST (WindowsLibraryLinks, MovingAFolderThatHoldsALinkToAnotherVolumeTellsTheUserWhyNot)
{
    const auto otherVolume = windows_test::otherVolumeFolder();

    if (! otherVolume.isDirectory())
        GTEST_SKIP() << "this machine has no second file system for the test command to use";

    const auto there = otherVolume.getChildFile (juce::Uuid().toString());
    ASSERT_TRUE (there.createDirectory());
    const juce::ScopeGuard removeThere { [there] { there.deleteRecursively(); } };

    // The library has two roots, across and the empty folder on the other volume. tops[0] is taken
    // to be across and tops[1] the empty folder.
    const auto library = mxq::LibrarySuperRoot::build ({ layout ("across"), there });
    const juce::ScopeGuard release { [&library] { library->releaseTopLevelFolders(); } };

    juce::Array<LibraryFile::Ptr> tops;
    library->getSubFolders (tops);
    ASSERT_EQ (tops.size(), 2);

    // A move through the library entries hits the same refusal, and Top is neither copied nor
    // removed.
    const auto moved = tops[0]->getChild ("Top")->moveTo (tops[1]->getChild ("Top"));

    EXPECT_EQ (moved.getErrorMessage(), juce::String (CrossDiskMove::folderHoldsLinkText));
    EXPECT_TRUE (layout ("across/Top/a.preset").existsAsFile());
    EXPECT_FALSE (there.getChildFile ("Top").exists());
}
