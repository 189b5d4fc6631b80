// Windows paths ignore letter case, so library entries whose paths differ
// only in case name the same file.

#include "TestPresetTarget.h"

#include <TempFolder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
    using mxq::LibraryDiskFile;
    using mxq::LibraryFile;

    void writePreset (const juce::File& file)
    {
        // Fatal assertions in a void helper only return from the helper, so a failed write here
        // does not stop the calling test by itself.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<state><PARAM id=\"gain\" value=\"0.5\"/></state>"));
    }
}

TEST (WindowsLibraryCase, PathsThatDifferOnlyInLetterCaseAreTheSameEntry)
{
    const mxq::test::TempFolder temp ("zoli-library-case");
    writePreset (temp.getChildFile ("A/Warm.preset"));

    struct Case
    {
        const char* first;
        const char* second;
        bool same;
    };

    // The cases cover a file that exists, a file that is not on disk, a folder, and a name that
    // only adds a suffix. The last one must not match, so a longer name that starts the same is
    // never taken for the same entry.
    const Case cases[] = {
        { "A/Warm.preset", "a/wARM.PRESET",     true },
        { "A/New.preset",  "A/new.preset",      true },   // not on disk
        { "A",             "a",                 true },
        { "A/Warm.preset", "A/Warm.preset.bak", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.first) + " / " + c.second);
        const LibraryFile::Ptr first = new LibraryDiskFile (temp.getChildFile (c.first), nullptr);
        const LibraryFile::Ptr second = new LibraryDiskFile (temp.getChildFile (c.second), nullptr);

        // isSameAs is checked in both orders, so the relation must hold whichever entry is asked.
        EXPECT_EQ (first->isSameAs (second), c.same);
        EXPECT_EQ (second->isSameAs (first), c.same);
    }
}

TEST (WindowsLibraryCase, StepsGoOnThroughTheFolderFromAPresetNamedInOtherLetterCase)
{
    const mxq::test::TempFolder temp ("zoli-library-case");

    // Three presets sit in A, so in sort order Warm has Cool before it and Zest after it. B gives
    // the library a second root for the steps to reach past A.
    for (auto* path : { "A/Cool.preset", "A/Warm.preset", "A/Zest.preset", "B/b.preset" })
        writePreset (temp.getChildFile (path));

    mxq::MessageRouter router;
    juce::Array<mxq::ConfigurationTarget*> targets;
    mxq::test::TestPresetProcessor processor;
    mxq::test::TestPresetTarget target (processor,
                                        mxq::LibrarySuperRoot::build ({ temp.getChildFile ("A"), temp.getChildFile ("B") }, {}),
                                        targets, router);

    // The folder entry for root A is taken from the target's library, so steps and listings work
    // on the same tree that the target walks.
    const auto folder = target.getLibraryRoot()->getChild ("A");
    ASSERT_NE (folder, nullptr);

    // Gives "-" when nothing is current, so a step that loses the preset shows up as a mismatched
    // string instead of a null dereference.
    const auto current = [&target]
    {
        const auto file = target.getCurrentFile();
        return file != nullptr ? file->getDisplayName() : juce::String ("-");
    };

    // Saving as "warm" replaces Warm.preset and keeps its name; a load
    // through a path in other case leaves it as it is. Either way the current
    // preset's name differs in case from the one the folder lists.
    const auto saveAsWarm = [&] { return target.savePreset (folder->getChild ("warm")); };
    // Only the extension and letters differ from the file on disk. The load must resolve to
    // Warm.preset without renaming it.
    const auto loadAsWARM = [&] { return target.loadPreset (folder->getChild ("WARM.PRESET")); };

    struct Case
    {
        const char* what;
        std::function<juce::Result()> makeCurrent;
        bool forward;
        const char* expected;
    };

    // Each case makes Warm current through a name in other letter case, then steps once. Zest
    // after it and Cool before it show that the step starts from Warm's place in the listing even
    // though the names are not equal.
    const Case cases[] = {
        { "saved as warm, next",      saveAsWarm, true,  "Zest" },
        { "saved as warm, previous",  saveAsWarm, false, "Cool" },
        { "loaded as WARM, next",     loadAsWARM, true,  "Zest" },
        { "loaded as WARM, previous", loadAsWARM, false, "Cool" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // This runs again in every case, so each step starts from Warm and not from wherever the
        // previous case left the target.
        ASSERT_TRUE (c.makeCurrent().wasOk());

        // One file for the three names, and the current preset is the one
        // the folder lists.
        juce::Array<LibraryFile::Ptr> files;
        folder->getFiles (files, "preset");
        // Three entries means the save as "warm" replaced Warm.preset and did not add a second
        // file beside it.
        ASSERT_EQ (files.size(), 3);

        const auto listed = std::find_if (files.begin(), files.end(), [] (const LibraryFile::Ptr& file)
        {
            return file->getName().equalsIgnoreCase ("warm.preset");
        });

        ASSERT_NE (listed, files.end());
        // The listing keeps the letter case found on disk, whichever name was used to save or
        // load.
        EXPECT_EQ ((*listed)->getName(), "Warm.preset");
        // Guards the premise of the case: if the names were equal, the step would not exercise
        // case-insensitive matching at all.
        EXPECT_FALSE (target.getCurrentFile()->getName() == (*listed)->getName()) << "nothing here differs in case";
        EXPECT_TRUE ((*listed)->isSameAs (target.getCurrentFile()));

        // The case's direction picks which of the two steps runs.
        c.forward ? target.loadNextPreset() : target.loadPreviousPreset();
        EXPECT_EQ (current(), juce::String (c.expected));
    }
}

TEST (WindowsLibraryCase, AMoveToTheSameNameInOtherLetterCaseKeepsTheFile)
{
    const mxq::test::TempFolder temp ("zoli-library-case");
    writePreset (temp.getChildFile ("A/Warm.preset"));

    const auto library = mxq::LibrarySuperRoot::build ({ temp.getChildFile ("A") });
    // Releases the library's top-level folders when the test ends, also when an ASSERT returns
    // early.
    const juce::ScopeGuard release { [&library] { library->releaseTopLevelFolders(); } };
    const auto folder = library->getFirstFolder();

    // Windows names one file by both: nothing to do, and nothing to refuse.
    const auto moved = folder->getChild ("Warm.preset")->moveTo (folder->getChild ("WARM.PRESET"));
    // The destination names the same file in other letter case, so the move must succeed and leave
    // the file untouched rather than fail or delete it.
    EXPECT_TRUE (moved.wasOk()) << moved.getErrorMessage();

    juce::Array<LibraryFile::Ptr> files;
    folder->getFiles (files, "preset");
    // Afterwards there is still one file, with the original casing and the written content, so the
    // move neither renamed it nor lost it.
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0]->getName(), "Warm.preset");
    EXPECT_TRUE (temp.getChildFile ("A/Warm.preset").loadFileAsString().contains ("gain"));
}
