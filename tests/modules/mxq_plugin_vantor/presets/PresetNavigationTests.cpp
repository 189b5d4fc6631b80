#include "TestPresetTarget.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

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

    /** Steps `count` times, noting after each step what `describe` says of
        the current preset (its name unless told otherwise). */
    juce::StringArray step (int count, bool forward, std::function<juce::String()> describe = {})
    {
        juce::StringArray noted;

        for (int i = 0; i < count; ++i)
        {
            forward ? target->loadNextPreset() : target->loadPreviousPreset();
            noted.add (describe ? describe() : current());
        }

        return noted;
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
        {
            ASSERT_TRUE (target->loadPreset (entry (c.start)).wasOk());
        }

        EXPECT_EQ (step (c.expected.size(), c.forward), c.expected);
    }
}

/** Libraries made of links: each entry of a layout is a preset file
    ("T/a.preset"), an empty folder ("T/X/") or a link ("T/L -> T/S", the
    target given from the library's folder). */
class LinkedLibraryTest : public PresetNavigationTest
{
public:
    void SetUp() override
    {
        processor = std::make_unique<TestPresetProcessor>();
    }

    void makeLibrary (const juce::StringArray& layout)
    {
        TearDown();
        temp.getRoot().getChildFile ("lib").deleteRecursively();
        juce::StringArray topLevel;

        for (const auto& line : layout)
        {
            const auto path = line.upToFirstOccurrenceOf (" -> ", false, false);
            topLevel.addIfNotAlreadyThere (path.upToFirstOccurrenceOf ("/", false, false));

            if (line.contains (" -> "))
            {
                folder (path).getParentDirectory().createDirectory();
                ASSERT_TRUE (folder (line.fromFirstOccurrenceOf (" -> ", false, false)).createSymbolicLink (folder (path), false)) << line;
            }
            else if (path.endsWithChar ('/'))
            {
                folder (path).createDirectory();
            }
            else
            {
                temp.write ("lib/" + path, presetText());
            }
        }

        juce::Array<juce::File> folders;

        for (const auto& name : topLevel)
            folders.add (folder (name));

        useLibrary (folders);
    }

    /** The current preset's path from the library's folder, as it was reached. */
    juce::String currentPath() const
    {
        const auto file = target->getCurrentFile();
        return file != nullptr ? juce::File (file->getLocationDescription()).getRelativePathFrom (folder ({}))
                               : juce::String ("-");
    }

    juce::StringArray walk (int count, bool forward)
    {
        return step (count, forward, [this] { return currentPath(); });
    }
};

TEST_F (LinkedLibraryTest, EveryPresetIsReachedBothWaysWhateverTheLinks)
{
    struct Case
    {
        const char* what;
        juce::StringArray layout;
        juce::StringArray order;  // the library order, as reached through the listings
    };

    const Case cases[] = {
        { "a folder linked before its target",
          { "T/S/s.preset", "T/a.preset", "T/L -> T/S", "U/u.preset" },
          { "T/L/s.preset", "T/S/s.preset", "T/a.preset", "U/u.preset" } },
        { "a preset linked after its target",
          { "T/a.preset", "T/z.preset", "T/b.preset -> T/a.preset" },
          { "T/a.preset", "T/b.preset", "T/z.preset" } },
        { "a link to an empty folder",
          { "T/X/", "T/L -> T/X", "T/z.preset" },
          { "T/z.preset" } },
        { "a chain of links",
          { "T/C/c.preset", "T/B -> T/C", "T/A -> T/B", "T/d.preset" },
          { "T/A/c.preset", "T/B/c.preset", "T/C/c.preset", "T/d.preset" } },
        { "links to presets and folders of another top-level folder",
          { "T/t.preset", "T/m.preset -> U/u.preset", "T/V -> U", "U/u.preset" },
          { "T/V/u.preset", "T/m.preset", "T/t.preset", "U/u.preset" } },
        { "links up the tree stay out",
          { "T/S/s.preset", "T/S/up -> T", "T/S/self -> T/S", "T/t.preset" },
          { "T/S/s.preset", "T/t.preset" } },
        { "a link to the only preset's folder in a folder of links",
          { "T/K/L1 -> T/X", "T/K/L2 -> T/X", "T/X/x.preset" },
          { "T/K/L1/x.preset", "T/K/L2/x.preset", "T/X/x.preset" } },
        { "a linked folder that leads back to a folder above the current preset",
          { "T/C/D/p.preset", "T/C/X/toC -> T/C", "T/W -> T/C/X" },
          { "T/C/D/p.preset", "T/W/toC/D/p.preset" } },
        { "folders that all link to each other",
          { "T/F0/p0.preset", "T/F0/to1 -> T/F1", "T/F0/to2 -> T/F2",
            "T/F1/p1.preset", "T/F1/to0 -> T/F0", "T/F1/to2 -> T/F2",
            "T/F2/p2.preset", "T/F2/to0 -> T/F0", "T/F2/to1 -> T/F1" },
          { "T/F0/to1/to2/p2.preset", "T/F0/to1/p1.preset", "T/F0/to2/to1/p1.preset", "T/F0/to2/p2.preset", "T/F0/p0.preset",
            "T/F1/to0/to2/p2.preset", "T/F1/to0/p0.preset", "T/F1/to2/to0/p0.preset", "T/F1/to2/p2.preset", "T/F1/p1.preset",
            "T/F2/to0/to1/p1.preset", "T/F2/to0/p0.preset", "T/F2/to1/to0/p0.preset", "T/F2/to1/p1.preset", "T/F2/p2.preset" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makeLibrary (c.layout);

        // Forward from nothing: the whole order, then round to the first.
        auto forward = c.order;
        forward.add (c.order[0]);
        EXPECT_EQ (walk (forward.size(), true), forward);

        // Backward from the last: the order reversed, then it stays at the first.
        ASSERT_TRUE (target->loadPreset (entry (c.order[c.order.size() - 1])).wasOk());
        juce::StringArray backward;

        for (int i = c.order.size() - 1; --i >= 0;)
            backward.add (c.order[i]);

        backward.add (c.order[0]);
        EXPECT_EQ (walk (backward.size(), false), backward);
    }
}

TEST_F (LinkedLibraryTest, APresetReachedByAnotherRouteStepsOnFromWhereItsFolderLeadsTo)
{
    // A hidden link is in no listing, so the folder it leads to stands in for it.
    makeLibrary ({ "T/S/s1.preset", "T/S/s2.preset", "T/z.preset", "T/.H -> T/S" });

    ASSERT_TRUE (target->loadPreset (entry ("T/.H/s2.preset")).wasOk());
    EXPECT_EQ (walk (2, true), juce::StringArray ({ "T/z.preset", "T/S/s1.preset" }));
}

/** Counts how often some folders are opened, which is how often they are
    listed, by whatever route: a watch follows a folder itself, not a path
    to it. */
class FolderOpenCounter
{
public:
    explicit FolderOpenCounter (const juce::Array<juce::File>& folders)
        : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const auto& folder : folders)
            watching = ::inotify_add_watch (fd, folder.getFullPathName().toRawUTF8(), IN_OPEN | IN_ONLYDIR) >= 0 && watching;
    }

    ~FolderOpenCounter() { ::close (fd); }

    bool isWatching() const { return fd >= 0 && watching; }

    /** How many times the folders were opened since the last call, all
        together; a queue that overflowed counts as more than any bound. */
    int takeOpens()
    {
        int opens = 0;
        alignas (inotify_event) char buffer[1 << 16];

        for (;;)
        {
            const auto length = ::read (fd, buffer, sizeof (buffer));

            if (length <= 0)
                break;

            for (auto* p = buffer; p < buffer + length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);

                if ((event->mask & IN_Q_OVERFLOW) != 0)
                    return std::numeric_limits<int>::max();

                // Events for a watched folder itself carry no name.
                if ((event->mask & IN_OPEN) != 0 && event->len == 0)
                    ++opens;

                p += sizeof (inotify_event) + event->len;
            }
        }

        return opens;
    }

private:
    int fd;
    bool watching = true;
};

TEST_F (LinkedLibraryTest, AStepGoesIntoEachRealFolderOnceHoweverManyRoutesLeadThere)
{
    // Seven folders that each link to all the others: every order of them is
    // a route. A chain of fourteen folders, each linking twice to the next:
    // 2^14 routes to the last.
    juce::StringArray everyOrder { "T/a.preset", "T/z.preset" };

    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            if (i != j)
                everyOrder.add ("T/F" + juce::String (i) + "/to" + juce::String (j) + " -> T/F" + juce::String (j));

    juce::StringArray doubleChain { "T/a.preset", "T/z.preset", "T/D14/" };

    for (int k = 0; k < 14; ++k)
        for (auto* name : { "x", "y" })
            doubleChain.add ("T/D" + juce::String (k) + "/" + name + " -> T/D" + juce::String (k + 1));

    for (const auto& layout : { everyOrder, doubleChain })
    {
        SCOPED_TRACE (layout[layout.size() - 1]);
        makeLibrary (layout);

        juce::Array<juce::File> realFolders { folder ("T") };

        for (const auto& child : folder ("T").findChildFiles (juce::File::findDirectories, false))
            realFolders.add (child);

        FolderOpenCounter counter (realFolders);
        ASSERT_TRUE (counter.isWatching());

        // Going into a folder lists it a few times (to count it, to take an
        // entry, to find the entries beside one), and the folder it lies in
        // once more to step on from it; there were thousands of routes.
        const int mostOpensPerStep = 8 * realFolders.size();

        for (const auto& [forward, expected] : { std::pair (true, "T/a.preset"), std::pair (true, "T/z.preset"),
                                                  std::pair (true, "T/a.preset"), std::pair (false, "T/a.preset"),
                                                  std::pair (true, "T/z.preset"), std::pair (false, "T/a.preset") })
        {
            counter.takeOpens();
            EXPECT_EQ (walk (1, forward), juce::StringArray ({ expected }));
            EXPECT_LE (counter.takeOpens(), mostOpensPerStep);
        }

        // Without a current preset, backward from the end of the library.
        useLibrary ({ folder ("T") });
        EXPECT_EQ (walk (2, false), juce::StringArray ({ "T/z.preset", "T/a.preset" }));
    }
}

TEST_F (PresetNavigationTest, AStepGoesOnPastAPresetThatCannotBeLoaded)
{
    struct Case { const char* what; std::function<void (const juce::File&)> spoil; };

    const Case cases[] = {
        { "not a preset",       [] (const juce::File& f) { f.replaceWithText ("not xml"); } },
        { "not UTF-8",          [] (const juce::File& f) { f.replaceWithData ("<a\xff/>", 5); } },
        { "a FIFO",             [] (const juce::File& f) { f.deleteFile(); ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0644), 0); } },
        { "a link to a device", [] (const juce::File& f) { f.deleteFile(); ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (f, false)); } },
        { "a dangling link",    [] (const juce::File& f) { f.deleteFile(); ASSERT_TRUE (f.getSiblingFile ("gone").createSymbolicLink (f, false)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        temp.getRoot().getChildFile ("lib").deleteRecursively();
        SetUp();
        temp.write ("lib/A/a1b.preset", presetText());
        c.spoil (folder ("A/a1b.preset"));

        juce::Array<LibraryFile::Ptr> files;
        entry ("A")->getFiles (files, "preset");
        ASSERT_EQ (namesOf (files), juce::StringArray ({ "a1.preset", "a1b.preset", "a2.preset" }));

        ASSERT_TRUE (target->loadPreset (entry ("A/a1.preset")).wasOk());
        const auto failed = target->loadPreset (entry ("A/a1b.preset"));
        EXPECT_TRUE (failed.failed());
        EXPECT_TRUE (failed.getErrorMessage().isNotEmpty());

        // The failed step keeps a1 current; the next one reaches a2.
        target->loadNextPreset();
        EXPECT_EQ (current(), "a1");
        EXPECT_EQ (step (2, true), juce::StringArray ({ "a2", "b" }));

        EXPECT_EQ (step (2, false), juce::StringArray ({ "a2", "a2" }));
        EXPECT_EQ (step (1, false), juce::StringArray ({ "a1" }));

        // A load of its own puts the steps back onto the current preset.
        ASSERT_TRUE (target->loadPreset (entry ("A/a2.preset")).wasOk());
        target->loadPreviousPreset();
        EXPECT_EQ (current(), "a2");
        ASSERT_TRUE (target->loadPreset (entry ("B/b.preset")).wasOk());
        EXPECT_EQ (step (1, false), juce::StringArray ({ "a2" }));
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

/** An entry on disk that, like entries kept elsewhere may, cannot say
    where it really is: every one gives the same empty text. What it lists
    is of its own kind. */
class UnplacedEntry : public LibraryDiskFile
{
public:
    using LibraryDiskFile::LibraryDiskFile;

    juce::String getRealLocation() const override { return {}; }

    void getSubFolders (juce::Array<LibraryFile::Ptr>& result) const override
    {
        const auto from = result.size();
        LibraryDiskFile::getSubFolders (result);
        adopt (result, from);
    }

    void getFiles (juce::Array<LibraryFile::Ptr>& result, const juce::String& extension) const override
    {
        const auto from = result.size();
        LibraryDiskFile::getFiles (result, extension);
        adopt (result, from);
    }

private:
    void adopt (juce::Array<LibraryFile::Ptr>& result, int from) const
    {
        for (int i = from; i < result.size(); ++i)
            if (auto* disk = dynamic_cast<LibraryDiskFile*> (result[i].get()))
                result.set (i, new UnplacedEntry (disk->getFile(), LibraryFile::Ptr (const_cast<UnplacedEntry*> (this))));
    }
};

TEST_F (PresetNavigationTest, FoldersThatCannotSayWhereTheyAreAreEachGoneInto)
{
    // Q is gone into, then R inside it with no step out between: R would
    // count as Q if their empty texts were taken for a place.
    for (auto* path : { "U/P/p.preset", "U/Q/R/r.preset", "U/t.preset" })
        temp.write ("lib/" + juce::String (path), presetText());

    const LibraryFile::Ptr top (new UnplacedEntry (folder ("U"), nullptr));
    const LibraryFile::Ptr p (new UnplacedEntry (folder ("U/P/p.preset"), new UnplacedEntry (folder ("U/P"), top)));

    target.reset();
    target = std::make_unique<TestPresetTarget> (*processor, new LibrarySuperRoot (juce::Array<LibraryFile::Ptr> { top }), targets, router);

    ASSERT_TRUE (target->loadPreset (p).wasOk());
    EXPECT_EQ (step (2, true), juce::StringArray ({ "r", "t" }));
    EXPECT_EQ (step (2, false), juce::StringArray ({ "r", "p" }));
}

} // namespace
} // namespace mxq::test
