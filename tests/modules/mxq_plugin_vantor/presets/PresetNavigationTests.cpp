#include "TestPresetTarget.h"

#include <gtest/gtest.h>

namespace mxq::test
{
namespace
{

/** A library with the top-level folders A and B: A holds the folder S (with
    the preset s) and the presets a1 and a2, B holds b. */
class PresetNavigationTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        for (auto* path : { "A/S/s.preset", "A/a1.preset", "A/a2.preset", "B/b.preset" })
            temp.write ("lib/" + juce::String (path), presetText());

        processor = std::make_unique<TestPresetProcessor>();
        useLibrary ({ folder ("A"), folder ("B") });
    }

    void TearDown() override
    {
        target.reset();
    }

    static juce::String presetText()
    {
        return "<state><PARAM id=\"gain\" value=\"0.5\"/></state>";
    }

    juce::File folder (const juce::String& path) const { return temp.getRoot().getChildFile ("lib/" + path); }

    void useLibrary (const juce::Array<juce::File>& topLevelFolders, const juce::StringArray& names = {})
    {
        target.reset();
        target = std::make_unique<TestPresetTarget> (*processor, LibrarySuperRoot::build (topLevelFolders, names),
                                                     targets, router);
    }

    /** The entry for a path such as "A/S/s.preset", reached from the root. */
    LibraryFile::Ptr entry (const juce::String& path) const
    {
        auto item = target->getLibraryRoot();

        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            item = item != nullptr ? item->getChild (part) : nullptr;

        return item;
    }

    juce::String current() const
    {
        const auto file = target->getCurrentFile();
        return file != nullptr ? file->getDisplayName() : juce::String ("-");
    }

    juce::StringArray step (int count, bool forward)
    {
        juce::StringArray names;

        for (int i = 0; i < count; ++i)
        {
            forward ? target->loadNextPreset() : target->loadPreviousPreset();
            names.add (current());
        }

        return names;
    }

    TempLibraryFolder temp;
    MessageRouter router;
    juce::Array<ConfigurationTarget*> targets;
    std::unique_ptr<TestPresetProcessor> processor;
    std::unique_ptr<TestPresetTarget> target;
};

TEST_F (PresetNavigationTest, StepsFollowTheLibraryOrderForwardWithWrapAndBackwardWithout)
{
    struct Case
    {
        const char* what;
        std::function<void (PresetNavigationTest&)> prepare;
        const char* start;   // nullptr: no current preset
        bool forward;
        juce::StringArray expected;
    };

    const auto nothing = [] (PresetNavigationTest&) {};

    const auto emptyFoldersAndOtherFiles = [] (PresetNavigationTest& t)
    {
        for (auto* path : { "A/Empty", "A/S/Deep/Deeper", "B/Alpha", "A/0 first" })
            t.folder (path).createDirectory();

        for (auto* path : { "A/z.txt", "A/S/t.xml", "B/b.preset.bak", "A/.hidden.preset", "A/S/Deep/x.PRESET" })
            t.temp.write ("lib/" + juce::String (path), "x");
    };

    const auto linkLoops = [] (PresetNavigationTest& t)
    {
        t.folder ("A").createSymbolicLink (t.folder ("A/S/loop"), false);
        t.folder ("B").createSymbolicLink (t.folder ("B/self"), false);
        t.folder ("A/S").createSymbolicLink (t.folder ("A/S/here"), false);
    };

    const Case cases[] = {
        { "forward from nothing",           nothing, nullptr,          true,  { "s", "a1", "a2", "b", "s", "a1" } },
        { "backward from b",                nothing, "B/b.preset",     false, { "a2", "a1", "s", "s" } },
        { "backward from nothing",          nothing, nullptr,          false, { "b", "a2" } },
        { "forward from a preset",          nothing, "A/a1.preset",    true,  { "a2", "b", "s" } },
        { "empty folders, other files: forward",  emptyFoldersAndOtherFiles, nullptr,      true,  { "s", "a1", "a2", "b", "s" } },
        { "empty folders, other files: backward", emptyFoldersAndOtherFiles, "B/b.preset", false, { "a2", "a1", "s", "s" } },
        { "empty folders, other files: last",     emptyFoldersAndOtherFiles, nullptr,      false, { "b" } },
        { "links back up: forward",         linkLoops, nullptr,        true,  { "s", "a1", "a2", "b", "s" } },
        { "links back up: backward",        linkLoops, "B/b.preset",   false, { "a2", "a1", "s", "s" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        temp.getRoot().getChildFile ("lib").deleteRecursively();
        SetUp();
        c.prepare (*this);

        if (c.start != nullptr)
            ASSERT_TRUE (target->loadPreset (entry (c.start)).wasOk());

        EXPECT_EQ (step (c.expected.size(), c.forward), c.expected);
    }
}

TEST_F (PresetNavigationTest, NamesThatDifferOnlyInLetterCaseAreTwoPresets)
{
    temp.write ("lib/A/A1.preset", presetText());

    juce::Array<LibraryFile::Ptr> files;
    entry ("A")->getFiles (files, "preset");
    ASSERT_EQ (files.size(), 3);

    juce::StringArray expected { "s" };

    for (const auto& file : files)
        expected.add (file->getDisplayName());

    expected.add ("b");
    expected.add ("s");

    EXPECT_EQ (step (expected.size(), true), expected);

    ASSERT_TRUE (target->loadPreset (entry ("B/b.preset")).wasOk());
    juce::StringArray backward;

    for (int i = files.size(); --i >= 0;)
        backward.add (files[i]->getDisplayName());

    backward.add ("s");
    EXPECT_EQ (step (backward.size(), false), backward);
}

TEST_F (PresetNavigationTest, AFolderListingIsReusedUntilTheStepLeavesTheFolder)
{
    ASSERT_TRUE (target->loadPreset (entry ("A/a1.preset")).wasOk());
    EXPECT_EQ (step (1, true), juce::StringArray ({ "a2" }));

    // Added after A was listed, and between a1 and a2.
    temp.write ("lib/A/a1b.preset", presetText());

    ASSERT_TRUE (target->loadPreset (entry ("A/a1.preset")).wasOk());
    EXPECT_EQ (step (1, true), juce::StringArray ({ "a2" }));

    // Stepping through B and S lists A afresh on the way back.
    EXPECT_EQ (step (5, true), juce::StringArray ({ "b", "s", "a1", "a1b", "a2" }));

    // A current preset missing from the cached listing refreshes it too.
    temp.write ("lib/A/a3.preset", presetText());
    ASSERT_TRUE (target->loadPreset (entry ("A/a3.preset")).wasOk());
    EXPECT_EQ (step (2, false), juce::StringArray ({ "a2", "a1b" }));
}

TEST_F (PresetNavigationTest, TheLastPresetIsSoughtAtMostFiftyLevelsDown)
{
    // From the library's root, the top-level folder is the first level down.
    struct Case { const char* what; int depth; bool found; bool foundFromRoot; };
    const Case cases[] = {
        { "forty-nine levels", 49, true,  true },
        { "fifty levels",      50, true,  false },
        { "fifty-one levels",  51, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto top = temp.getRoot().getChildFile ("deep" + juce::String (c.depth));
        auto bottom = top;

        for (int i = 0; i < c.depth; ++i)
            bottom = bottom.getChildFile ("L" + juce::String (i));

        ASSERT_TRUE (bottom.createDirectory().wasOk());
        bottom.getChildFile ("p.preset").replaceWithText (presetText());

        useLibrary ({ top });
        const auto last = target->findLastPreset (target->getLibraryRoot()->getChild (top.getFileName()));
        EXPECT_EQ (last != nullptr, c.found);

        // Without a current preset, stepping back looks from the root.
        target->loadPreviousPreset();
        EXPECT_EQ (current(), c.foundFromRoot ? "p" : "-");
    }

    // Only the last sub-folder is followed.
    useLibrary ({ folder ("A") });
    folder ("A/Z empty").createDirectory();
    folder ("A/a1.preset").deleteFile();
    folder ("A/a2.preset").deleteFile();
    EXPECT_EQ (target->findLastPreset (target->getLibraryRoot()->getChild ("A")), nullptr);
    EXPECT_EQ (target->countEntries (target->getLibraryRoot()->getChild ("A"), "preset"), 2);
    EXPECT_EQ (target->getEntry (target->getLibraryRoot()->getChild ("A"), 2, "preset"), nullptr);
    EXPECT_EQ (target->getEntry (target->getLibraryRoot()->getChild ("A"), -1, "preset"), nullptr);
}

/** A top-level folder on disk that reports itself read-only, as a factory
    folder does for a user without write access. */
class ReadOnlyFolder : public LibraryDiskFile
{
public:
    using LibraryDiskFile::LibraryDiskFile;
    bool isReadOnly() const override { return true; }
};

TEST_F (PresetNavigationTest, TheDefaultPresetPrefersWritableFoldersAndTheLastReadOnlyOne)
{
    struct Folder { const char* name; bool readOnly; juce::StringArray files; };
    struct Case { const char* what; std::vector<Folder> folders; const char* expected; };

    const Case cases[] = {
        { "none",                       { { "F1", false, { "a.preset" } } },                                           nullptr },
        { "any letter case",            { { "F1", false, { "a.preset", "dEfAuLt.preset" } } },                        "F1/dEfAuLt.preset" },
        { "other extensions ignored",   { { "F1", false, { "Default.xml", "Default.preset.bak" } } },                 nullptr },
        { "writable wins after",        { { "F1", true, { "Default.preset" } }, { "F2", false, { "default.preset" } } }, "F2/default.preset" },
        { "writable wins before",       { { "F1", false, { "DEFAULT.preset" } }, { "F2", true, { "Default.preset" } } }, "F1/DEFAULT.preset" },
        { "last read-only wins",        { { "F1", true, { "Default.preset" } }, { "F2", true, { "default.preset" } }, { "F3", false, { "x.preset" } } }, "F2/default.preset" },
        { "sub-folders ignored",        { { "F1", false, { "Sub/Default.preset" } } },                                nullptr },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto base = temp.getRoot().getChildFile ("defaults" + juce::String (++index));
        juce::Array<LibraryFile::Ptr> folders;

        for (const auto& f : c.folders)
        {
            const auto dir = base.getChildFile (f.name);
            dir.createDirectory();

            for (const auto& name : f.files)
                temp.write (dir.getChildFile (name).getRelativePathFrom (temp.getRoot()), presetText());

            folders.add (f.readOnly ? LibraryFile::Ptr (new ReadOnlyFolder (dir, nullptr))
                                    : LibraryFile::Ptr (new LibraryDiskFile (dir, nullptr)));
        }

        target.reset();
        target = std::make_unique<TestPresetTarget> (*processor, new LibrarySuperRoot (folders), targets, router);

        const auto found = target->findDefaultPreset();

        if (c.expected == nullptr)
            EXPECT_EQ (found, nullptr);
        else
            EXPECT_TRUE (found != nullptr && found->isSameAs (new LibraryDiskFile (base.getChildFile (c.expected), nullptr)))
                << (found != nullptr ? found->getLocationDescription() : juce::String ("null"));
    }
}

} // namespace
} // namespace mxq::test
