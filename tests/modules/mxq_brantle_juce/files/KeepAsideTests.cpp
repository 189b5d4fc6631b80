/*
 * Checks that KeepAside::moveAside renames whatever object holds a name to the first free
 * "unreadable" name, moving the object itself rather than a copy, and that NoReplaceRename::rename
 * never overwrites a taken name; the parameterised tests run once with each Method. Helpers record
 * a name's lstat identity and link target before and after a move, list every directory entry, and
 * create each kind of entry the mover can meet. The race test starts four child runs of this
 * program that step through 250 files in lockstep, using a counter in a shared mapped file, then
 * checks that each file was kept exactly once and that the taken names were left untouched.
 */
#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <gtest/gtest.h>

#include "SpecialFiles.h"
#include "TempFolder.h"
#include "TestChildProcess.h"

#include <cstring>
#include <dirent.h>
#include <optional>
#include <atomic>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Method = mxq::NoReplaceRename::Method;
using Kept = mxq::KeepAside::Result::Outcome;
using Renamed = mxq::NoReplaceRename::Outcome;

// Used only in trace labels; any method other than automatic is labelled as link then unlink.
const char* methodName (Method m)    { return m == Method::automatic ? "automatic" : "link then unlink"; }

/** What a name refers to, without following a link. */
struct Node
{
    dev_t device;
    ino_t inode;
    mode_t mode;

    // Device, inode and mode together identify the object. A move that copied would produce a new
    // inode, and a move that followed a link would produce the target's mode, so either one fails
    // this comparison.
    bool operator== (const Node& other) const
    {
        return device == other.device && inode == other.inode && mode == other.mode;
    }
};

// lstat describes a link itself, not what it points to. Returns nullopt when nothing holds the
// name, so a dangling link still counts as present.
std::optional<Node> nodeAt (const juce::File& file)
{
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;

    return Node { info.st_dev, info.st_ino, info.st_mode };
}

juce::String linkTarget (const juce::File& file)
{
    // The buffer is one byte short of full because readlink does not terminate its output. Only
    // the n bytes it returns are used, and a name that is missing or is not a link gives an empty
    // string.
    char buffer[4096] {};
    const auto n = ::readlink (file.getFullPathName().toRawUTF8(), buffer, sizeof (buffer) - 1);
    return n < 0 ? juce::String() : juce::String::fromUTF8 (buffer, (int) n);
}

/** Every name in the folder, hidden ones and links to nowhere included. */
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    // Reads the folder with readdir, so dot-files and dangling links are listed too. If the folder
    // cannot be opened, the list is empty.
    if (auto* dir = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (dir))
            if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                names.add (juce::String::fromUTF8 (entry->d_name));

        ::closedir (dir);
    }

    // Sorted so that comparisons with expected arrays do not depend on the order readdir returns
    // entries in.
    names.sort (false);
    return names;
}

// One value for each kind of directory entry that moveAside should move unchanged.
enum class Kind { regularFile, emptyFile, fifo, socket, linkToDevZero, linkToNowhere, folder };

const char* kindName (Kind k)
{
    switch (k)
    {
        case Kind::regularFile:    return "regular file";
        case Kind::emptyFile:      return "empty file";
        case Kind::fifo:           return "FIFO";
        case Kind::socket:         return "socket";
        case Kind::linkToDevZero:  return "link to /dev/zero";
        case Kind::linkToNowhere:  return "link to nowhere";
        case Kind::folder:         return "folder";
    }

    // Reached only for a value outside the enumerators.
    return "?";
}

bool make (Kind kind, const juce::File& file)
{
    const auto path = file.getFullPathName();

    switch (kind)
    {
        case Kind::regularFile:    return file.replaceWithText ("<state volume=\"3\" a=\"1\"");
        case Kind::emptyFile:      return file.create().wasOk();
        case Kind::fifo:           return ::mkfifo (path.toRawUTF8(), 0600) == 0;
        case Kind::linkToDevZero:  return ::symlink ("/dev/zero", path.toRawUTF8()) == 0;
        case Kind::linkToNowhere:  return ::symlink ("nowhere", path.toRawUTF8()) == 0;
        // The folder gets a child, so the test moves a folder that is not empty.
        case Kind::folder:         return file.createDirectory().wasOk() && file.getChildFile ("inside").create().wasOk();

        case Kind::socket:         return mxq::test::makeSocketFile (path);
    }

    return false;
}

class KeepAsideTest : public ::testing::TestWithParam<Method>
{
protected:
    // A fresh temporary folder for each test; file names an entry in it that the tests create
    // themselves.
    mxq::test::TempFolder temp { "zoli-keep-aside" };
    juce::File file = temp.getChildFile ("options.xml");

    juce::StringArray names() const    { return namesIn (temp.folder); }
};

TEST_P (KeepAsideTest, MovesWhateverHasTheNameAsItIs)
{
    const auto method = GetParam();

    for (const auto kind : { Kind::regularFile, Kind::emptyFile, Kind::fifo, Kind::socket,
                             Kind::linkToDevZero, Kind::linkToNowhere, Kind::folder })
    {
        SCOPED_TRACE (kindName (kind));
        // Clears the name before each kind is made. With the cleanup at the end of the loop, the
        // folder holds only the new entry.
        file.deleteRecursively();
        ASSERT_TRUE (make (kind, file));

        const auto before = nodeAt (file);
        ASSERT_TRUE (before.has_value());
        // Only the regular file's contents are read back; the other kinds are compared by node and
        // link target alone.
        const auto bytes = kind == Kind::regularFile ? file.loadFileAsString() : juce::String();
        const auto target = linkTarget (file);

        const auto result = mxq::KeepAside::moveAside (file, method);

        // A folder cannot be hard-linked, so linkThenUnlink must report failure, name the path in
        // its error and leave the folder where it was.
        if (kind == Kind::folder && method == Method::linkThenUnlink)
        {
            // A folder has no hard links: it stays, and so does nothing else.
            EXPECT_EQ (result.outcome, Kept::failed);
            EXPECT_TRUE (result.error.contains (file.getFullPathName())) << result.error;
            EXPECT_EQ (nodeAt (file), before);
            EXPECT_EQ (names(), juce::StringArray ("options.xml"));
            continue;
        }

        ASSERT_EQ (result.outcome, Kept::keptAside) << result.error;
        // No earlier kept names exist, so the first free name is number 1, which carries no number
        // in it.
        EXPECT_EQ (result.keptAs, temp.getChildFile ("options.xml.unreadable"));

        // The same thing under the new name, not a copy, and nothing else.
        EXPECT_EQ (nodeAt (result.keptAs), before);
        EXPECT_FALSE (nodeAt (file).has_value());
        EXPECT_EQ (names(), juce::StringArray ("options.xml.unreadable"));
        EXPECT_EQ (linkTarget (result.keptAs), target);

        if (kind == Kind::regularFile)
        {
            EXPECT_EQ (result.keptAs.loadFileAsString(), bytes);
        }

        // deleteRecursively and then unlink, so that a kept link is gone as well and the next kind
        // starts in an empty folder.
        result.keptAs.deleteRecursively();
        ::unlink (result.keptAs.getFullPathName().toRawUTF8());
    }
}

TEST_P (KeepAsideTest, TakenNamesAreSkippedAndLeftAlone)
{
    const auto method = GetParam();
    ASSERT_TRUE (file.replaceWithText ("bad"));

    // Kept names are numbered from 1: number 1 adds only ".unreadable", and from 2 on the number
    // is inserted before it, for example 4 gives options.xml.4.unreadable.
    const auto first = mxq::KeepAside::keptName (file, 1);
    const auto second = mxq::KeepAside::keptName (file, 2);
    const auto third = mxq::KeepAside::keptName (file, 3);
    EXPECT_EQ (first.getFileName(), "options.xml.unreadable");
    EXPECT_EQ (second.getFileName(), "options.xml.2.unreadable");
    EXPECT_EQ (mxq::KeepAside::keptName (file, 4).getFileName(), "options.xml.4.unreadable");

    // Names 1 to 3 are taken by a file, a dangling link and a folder. Each one counts as taken, so
    // the move has to land on number 4.
    ASSERT_TRUE (first.replaceWithText ("kept earlier"));
    ASSERT_EQ (::symlink ("nowhere", second.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (make (Kind::folder, third));

    const auto result = mxq::KeepAside::moveAside (file, method);

    ASSERT_EQ (result.outcome, Kept::keptAside) << result.error;
    EXPECT_EQ (result.keptAs.getFileName(), "options.xml.4.unreadable");
    EXPECT_EQ (result.keptAs.loadFileAsString(), "bad");

    EXPECT_EQ (first.loadFileAsString(), "kept earlier");
    EXPECT_EQ (linkTarget (second), "nowhere");
    // Had the move written through the dangling link, a file called "nowhere" would now exist.
    EXPECT_FALSE (temp.getChildFile ("nowhere").exists());
    EXPECT_TRUE (third.getChildFile ("inside").existsAsFile());
    // The three taken names plus the kept file; the original name is gone.
    EXPECT_EQ (names().size(), 4) << names().joinIntoString (" ");
}

TEST_P (KeepAsideTest, NothingToMoveIsGone)
{
    // A missing file and a default juce::File both report gone and create nothing.
    const auto result = mxq::KeepAside::moveAside (file, GetParam());
    EXPECT_EQ (result.outcome, Kept::gone);
    EXPECT_TRUE (names().isEmpty()) << names().joinIntoString (" ");

    EXPECT_EQ (mxq::KeepAside::moveAside (juce::File(), GetParam()).outcome, Kept::gone);
}

TEST_P (KeepAsideTest, RenamesNeverReplace)
{
    const auto method = GetParam();
    const auto other = temp.getChildFile ("other");
    const auto link = temp.getChildFile ("link");
    juce::String error;

    ASSERT_TRUE (file.replaceWithText ("mine"));
    ASSERT_TRUE (other.replaceWithText ("theirs"));
    ASSERT_EQ (::symlink ("nowhere", link.getFullPathName().toRawUTF8()), 0);

    // Both a file and a dangling link hold a name, so renaming onto either one gives nameTaken and
    // leaves both sides as they were.
    EXPECT_EQ (mxq::NoReplaceRename::rename (file, other, error, method), Renamed::nameTaken);
    EXPECT_EQ (mxq::NoReplaceRename::rename (file, link, error, method), Renamed::nameTaken);
    EXPECT_EQ (file.loadFileAsString(), "mine");
    EXPECT_EQ (other.loadFileAsString(), "theirs");
    EXPECT_EQ (linkTarget (link), "nowhere");

    const auto moved = temp.getChildFile ("moved");
    EXPECT_EQ (mxq::NoReplaceRename::rename (file, moved, error, method), Renamed::renamed) << error;
    EXPECT_EQ (moved.loadFileAsString(), "mine");
    // The first rename already moved the source, so a second one finds it gone.
    EXPECT_EQ (mxq::NoReplaceRename::rename (file, temp.getChildFile ("again"), error, method), Renamed::sourceGone);

    // A link moves as a link.
    const auto linkMoved = temp.getChildFile ("link moved");
    EXPECT_EQ (mxq::NoReplaceRename::rename (link, linkMoved, error, method), Renamed::renamed) << error;
    EXPECT_EQ (linkTarget (linkMoved), "nowhere");
    EXPECT_EQ (names(), juce::StringArray ({ "link moved", "moved", "other" }));
}

// Gives each instantiation a readable suffix in the test names.
INSTANTIATE_TEST_SUITE_P (KeepAside, KeepAsideTest, ::testing::Values (Method::automatic, Method::linkThenUnlink),
                          [] (const auto& info) { return info.param == Method::automatic ? "automatic" : "linkThenUnlink"; });

//==============================================================================
// One racer: keeps each of the files aside in turn and writes down what came
// of it, one line per file. Before each file the racers wait for one another
// at a barrier in a shared file, so that they meet at every one of them.
MXQ_TEST_CHILD_ENTRY (keepAsideInStep)
{
    const juce::File folder (std::getenv ("MXQ_KEEP_ASIDE_FOLDER"));
    const juce::File results (std::getenv ("MXQ_KEEP_ASIDE_RESULTS"));
    const juce::File barrierFile (std::getenv ("MXQ_KEEP_ASIDE_BARRIER"));
    const int files = juce::String (std::getenv ("MXQ_KEEP_ASIDE_FILES")).getIntValue();
    const int racers = juce::String (std::getenv ("MXQ_KEEP_ASIDE_RACERS")).getIntValue();
    // Only the value "link" selects linkThenUnlink; any other value selects automatic.
    const auto method = juce::String (std::getenv ("MXQ_KEEP_ASIDE_METHOD")) == "link" ? Method::linkThenUnlink
                                                                                       : Method::automatic;

    // The parent creates this file filled with zeros, so the mapped counter starts at 0.
    const int fd = ::open (barrierFile.getFullPathName().toRawUTF8(), O_RDWR);

    if (fd < 0)
        return 2;

    // MAP_SHARED makes every racer's increments visible to the others. The mapping stays valid
    // after its descriptor is closed.
    void* shared = ::mmap (nullptr, sizeof (std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close (fd);

    if (shared == MAP_FAILED)
        return 3;

    // Only a lock-free atomic works across processes through shared memory.
    static_assert (std::atomic<int>::is_always_lock_free);
    auto& arrived = *static_cast<std::atomic<int>*> (shared);
    // A single deadline covers the whole run; a racer left waiting past it exits with 4.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    juce::StringArray lines;

    for (int i = 0; i < files; ++i)
    {
        arrived.fetch_add (1);

        // The counter is never reset, so for file i it must reach racers × (i + 1). With 4 racers,
        // file 0 waits for 4 arrivals and file 1 waits for 8.
        while (arrived.load() < racers * (i + 1))
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return 4;

            ::sched_yield();
        }

        // One line for each file, in order, so line i of every result file refers to file i.
        const auto result = mxq::KeepAside::moveAside (folder.getChildFile ("file-" + juce::String (i)), method);

        switch (result.outcome)
        {
            case Kept::keptAside:   lines.add ("kept " + result.keptAs.getFileName()); break;
            case Kept::gone:        lines.add ("gone"); break;
            case Kept::failed:      lines.add ("failed " + result.error); break;
        }
    }

    // Exits with 5 if the results cannot be written; the parent requires exit code 0.
    return results.replaceWithText (lines.joinIntoString ("\n")) ? 0 : 5;
}

TEST (KeepAsideRace, ProcessesKeepingOneFileAsideKeepItOnce)
{
    // Each method runs two rounds, each in a fresh folder, with 4 racers over 250 files.
    constexpr int rounds = 2, racers = 4, files = 250;

    for (const auto method : { Method::automatic, Method::linkThenUnlink })
    {
        for (int round = 0; round < rounds; ++round)
        {
            SCOPED_TRACE (juce::String (methodName (method)) + ", round " + juce::String (round));
            const mxq::test::TempFolder temp ("zoli-keep-race");
            const auto folder = temp.getChildFile ("files");
            ASSERT_TRUE (folder.createDirectory());

            // Every other file has its first names taken: the racers pass
            // them before one of them finds the file gone.
            auto fileAt = [&] (int i)       { return folder.getChildFile ("file-" + juce::String (i)); };
            // Odd-numbered files have kept names 1 and 2 taken, so each is kept as number 3;
            // even-numbered files are kept as number 1.
            auto takenAt = [] (int i)       { return i % 2 == 0 ? 0 : 2; };
            auto original = [&] (int i)     { return "bad bytes of file " + juce::String (i) + " in round " + juce::String (round); };

            for (int i = 0; i < files; ++i)
            {
                ASSERT_TRUE (fileAt (i).replaceWithText (original (i)));

                for (int n = 1; n <= takenAt (i); ++n)
                    ASSERT_TRUE (mxq::KeepAside::keptName (fileAt (i), n).replaceWithText ("taken " + juce::String (n)));
            }

            const auto barrier = temp.getChildFile ("barrier");
            // Sixty-four zero bytes give room for the mapped atomic int and set its starting
            // value.
            ASSERT_TRUE (barrier.replaceWithData (juce::MemoryBlock (64, true).getData(), 64));

            std::vector<std::unique_ptr<mxq::test::TestChild>> children;
            auto resultsOf = [&] (int racer)  { return temp.getChildFile ("results-" + juce::String (racer)); };

            for (int r = 0; r < racers; ++r)
            {
                children.push_back (std::make_unique<mxq::test::TestChild> ("keepAsideInStep", std::map<std::string, std::string> {
                    { "MXQ_KEEP_ASIDE_FOLDER", folder.getFullPathName().toStdString() },
                    { "MXQ_KEEP_ASIDE_RESULTS", resultsOf (r).getFullPathName().toStdString() },
                    { "MXQ_KEEP_ASIDE_BARRIER", barrier.getFullPathName().toStdString() },
                    { "MXQ_KEEP_ASIDE_FILES", std::to_string (files) },
                    { "MXQ_KEEP_ASIDE_RACERS", std::to_string (racers) },
                    { "MXQ_KEEP_ASIDE_METHOD", method == Method::automatic ? "automatic" : "link" } }));
                ASSERT_TRUE (children.back()->started());
            }

            std::vector<juce::StringArray> results;

            for (int r = 0; r < racers; ++r)
            {
                // Each racer must exit cleanly and report exactly one line per file.
                ASSERT_EQ (children[(size_t) r]->waitForExit (120000), 0);
                results.emplace_back();
                results.back().addLines (resultsOf (r).loadFileAsString());
                ASSERT_EQ (results.back().size(), files);
            }

            for (int i = 0; i < files; ++i)
            {
                SCOPED_TRACE ("file " + juce::String (i));
                // The expected kept name is the first one after the taken names.
                const auto keptName = mxq::KeepAside::keptName (fileAt (i), takenAt (i) + 1);

                // One racer kept it, under the first free name; the others found it gone.
                juce::StringArray outcomes;

                for (const auto& lines : results)
                    outcomes.add (lines[i]);

                // Both lists are sorted and joined so that which racer won does not matter: one
                // "kept" line and racers − 1 "gone" lines.
                outcomes.sort (false);
                juce::StringArray expected ("kept " + keptName.getFileName());

                while (expected.size() < racers)
                    expected.add ("gone");

                expected.sort (false);
                EXPECT_EQ (outcomes.joinIntoString (" | "), expected.joinIntoString (" | "));

                // The bytes once; the taken names as they were.
                EXPECT_EQ (keptName.loadFileAsString(), original (i));
                EXPECT_FALSE (fileAt (i).exists());

                // The names that were taken beforehand still hold their own contents, so no racer
                // overwrote them.
                for (int n = 1; n <= takenAt (i); ++n)
                    EXPECT_EQ (mxq::KeepAside::keptName (fileAt (i), n).loadFileAsString(), "taken " + juce::String (n));
            }

            // The kept files and the taken names, nothing else.
            EXPECT_EQ (namesIn (folder).size(), files + 2 * (files / 2));
        }
    }
}

} // namespace
