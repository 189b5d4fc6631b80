// An options file that a store cannot read: the first save keeps it aside,
// beside it, and writes the store's options in its place, so that later runs
// save and read again. Stores here use the real cross-process lock and
// announcement channel, in a runtime folder of the test's own.

#include "../interprocess/InterprocessTestSupport.h"
#include "ScopedLogService.h"
#include "SpecialFiles.h"
#include "TestChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr const char* lockName = "unreadable options test";

    enum class Bad { empty, cutOff, nameNotAscii, tooLarge, fifo, linkToDevZero, socket };

    struct BadRow
    {
        const char* name;
        Bad bad;
    };

    void PrintTo (const BadRow& row, std::ostream* os)   { *os << row.name; }

    bool make (Bad bad, const juce::File& file)
    {
        const auto path = file.getFullPathName();

        switch (bad)
        {
            case Bad::empty:          return file.create().wasOk();
            case Bad::cutOff:         return file.replaceWithText ("<state volume=\"3\" a=\"1\"");
            case Bad::nameNotAscii:   return file.replaceWithText (juce::CharPointer_UTF8 ("<state volume=\"3\" gr\xc3\xb6\xc3\x9f" "e=\"1\"/>"));
            case Bad::fifo:           return ::mkfifo (path.toRawUTF8(), 0600) == 0;
            case Bad::linkToDevZero:  return ::symlink ("/dev/zero", path.toRawUTF8()) == 0;

            case Bad::tooLarge:
                return file.replaceWithText ("<state other=\""
                                             + juce::String::repeatedString ("x", (int) mxq::AppOptions::fileLimits.maxBytes)
                                             + "\"/>");

            case Bad::socket:
                return mxq::test::makeSocketFile (path);
        }

        return false;
    }

    /** What a name refers to, without following a link. */
    std::optional<std::pair<ino_t, mode_t>> nodeAt (const juce::File& file)
    {
        struct stat info {};

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return std::nullopt;

        return std::make_pair (info.st_ino, info.st_mode);
    }

    juce::String messagesOf (const std::vector<mxq::test::WrittenLogEntry>& entries)
    {
        juce::StringArray messages;

        for (const auto& e : entries)
            messages.add (e.message);

        return messages.joinIntoString ("\n");
    }

    class UnreadableOptionsFile : public ::testing::TestWithParam<BadRow>
    {
    protected:
        mxq::test::ScopedRuntimeFolder runtime;
        juce::File folder = runtime.getFolder().getChildFile ("config");
        juce::File file = folder.getChildFile ("options.xml");

        void SetUp() override    { ASSERT_TRUE (folder.createDirectory().wasOk()); }

        std::unique_ptr<mxq::AppOptions> openStore()
        {
            juce::ValueTree initial ("state");
            initial.setProperty ("default", 1, nullptr);
            return std::make_unique<mxq::AppOptions> (file, lockName, initial);
        }
    };

    // Three runs, as a user would have them: the first changes the volume,
    // the second the theme, the third reads both back.
    TEST_P (UnreadableOptionsFile, IsKeptAsideAndEveryLaterRunSavesAndReads)
    {
        const auto& row = GetParam();
        ASSERT_TRUE (make (row.bad, file));

        const auto before = nodeAt (file);
        ASSERT_TRUE (before.has_value());
        juce::MemoryBlock bytes;

        if (S_ISREG (before->second))
        {
            ASSERT_TRUE (file.loadFileAsData (bytes));
        }

        // Whatever is opened there is seen: a FIFO or socket must not be.
        const int watcher = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE (watcher, 0);
        const juce::ScopeGuard closeWatcher { [watcher] { ::close (watcher); } };
        const bool watched = row.bad == Bad::fifo || row.bad == Bad::socket;

        if (watched)
        {
            ASSERT_GE (::inotify_add_watch (watcher, file.getFullPathName().toRawUTF8(), IN_OPEN | IN_DONT_FOLLOW), 0);
        }

        mxq::test::ScopedLogService log;

        {
            auto store = openStore();
            EXPECT_EQ (store->getOptions()["default"], juce::var (1));
            store->getOptions().setProperty ("volume", 7, nullptr);
            store->timerCallback();
        }

        const auto kept = folder.getChildFile ("options.xml.unreadable");
        EXPECT_EQ (nodeAt (kept), before) << "the same file, moved, not a copy";

        juce::MemoryBlock keptBytes;

        if (S_ISREG (before->second))
        {
            EXPECT_TRUE (kept.loadFileAsData (keptBytes) && keptBytes == bytes);
        }

        if (S_ISLNK (before->second))
        {
            EXPECT_EQ (kept.getLinkedTarget(), juce::File ("/dev/zero"));
        }

        if (watched)
        {
            char events[4096];
            EXPECT_LT (::read (watcher, events, sizeof (events)), 0) << "the store opened it";
        }

        // Every option the store held went into the new file.
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (mxq::AppOptions::loadOptionsTree (file)["volume"], juce::var ("7"));
        EXPECT_EQ (mxq::AppOptions::loadOptionsTree (file)["default"], juce::var ("1"));

        // The user learns, once at the start and once when it is moved, what
        // happened and where the old file is; no error, no alert.
        const auto warnings = log.entriesAt ("WARNING");
        ASSERT_EQ (warnings.size(), 2u) << messagesOf (warnings);
        EXPECT_TRUE (warnings[0].message.contains (file.getFullPathName() + " could not be read")) << warnings[0].message;
        EXPECT_TRUE (warnings[0].message.contains ("options.xml.unreadable")) << warnings[0].message;
        EXPECT_TRUE (warnings[1].message.contains ("moved to " + kept.getFullPathName())) << warnings[1].message;
        EXPECT_TRUE (warnings[1].message.contains ("move it back")) << warnings[1].message;
        EXPECT_EQ (messagesOf (log.entriesAt ("ERROR")), "");

        {
            auto store = openStore();
            EXPECT_EQ (store->getOptions()["volume"], juce::var ("7"));
            store->getOptions().setProperty ("theme", "dark", nullptr);
        }

        {
            auto store = openStore();
            EXPECT_EQ (store->getOptions()["volume"], juce::var ("7"));
            EXPECT_EQ (store->getOptions()["theme"], juce::var ("dark"));
            EXPECT_EQ (store->getOptions()["default"], juce::var ("1"));
        }

        EXPECT_EQ (log.entriesAt ("WARNING").size(), 2u);
        EXPECT_EQ (messagesOf (log.entriesAt ("ERROR")), "");
        zoli_test::dispatchPendingMessages();
        EXPECT_TRUE (log.alerts().empty());

        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
        ::unlink (kept.getFullPathName().toRawUTF8());
    }

    INSTANTIATE_TEST_SUITE_P (AppOptions, UnreadableOptionsFile, ::testing::Values (
        BadRow { "empty",                  Bad::empty },
        BadRow { "cut off",                Bad::cutOff },
        BadRow { "a name beyond ASCII",    Bad::nameNotAscii },
        BadRow { "larger than the limit",  Bad::tooLarge },
        BadRow { "a FIFO",                 Bad::fifo },
        BadRow { "a link to /dev/zero",    Bad::linkToDevZero },
        BadRow { "a socket",               Bad::socket }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    TEST_F (UnreadableOptionsFile, TakenNamesAreLeftAlone)
    {
        ASSERT_TRUE (file.replaceWithText ("<broken"));
        ASSERT_TRUE (folder.getChildFile ("options.xml.unreadable").replaceWithText ("kept last week"));
        const auto dangling = folder.getChildFile ("options.xml.2.unreadable");
        ASSERT_EQ (::symlink ("nowhere", dangling.getFullPathName().toRawUTF8()), 0);

        {
            auto store = openStore();
            store->getOptions().setProperty ("volume", 7, nullptr);
        }

        EXPECT_EQ (folder.getChildFile ("options.xml.3.unreadable").loadFileAsString(), "<broken");
        EXPECT_EQ (folder.getChildFile ("options.xml.unreadable").loadFileAsString(), "kept last week");
        EXPECT_TRUE (dangling.isSymbolicLink());
        EXPECT_FALSE (folder.getChildFile ("nowhere").exists());
        EXPECT_EQ (mxq::AppOptions::loadOptionsTree (file)["volume"], juce::var ("7"));
    }

    // A store that changed nothing writes nothing at close: the file stays
    // where it is until some store has options to save.
    TEST_F (UnreadableOptionsFile, StaysWhileNothingIsSaved)
    {
        ASSERT_TRUE (file.replaceWithText ("<broken"));
        openStore().reset();
        EXPECT_EQ (file.loadFileAsString(), "<broken");
        EXPECT_FALSE (folder.getChildFile ("options.xml.unreadable").exists());
    }

    //==============================================================================
    // A store in a process of its own: sets its option, waits for the start,
    // saves.
    MXQ_TEST_CHILD_ENTRY (saveOptionOverUnreadableFile)
    {
        const juce::File file (std::getenv ("MXQ_OPTIONS_FILE"));
        const juce::String key (std::getenv ("MXQ_OPTIONS_KEY"));
        const juce::File start (std::getenv ("MXQ_OPTIONS_START"));

        mxq::AppOptions store (file, lockName);
        store.getOptions().setProperty (key, "set", nullptr);

        if (! file.getSiblingFile ("ready-" + key).create().wasOk())
            return 2;

        for (const auto deadline = juce::Time::getMillisecondCounter() + 60000; ! start.exists();)
            if (juce::Time::getMillisecondCounter() > deadline)
                return 3;

        store.save();
        store.stopTimer();
        return 0;
    }

    TEST_F (UnreadableOptionsFile, ProcessesSavingAtOnceKeepItOnceAndKeepBothOptions)
    {
        for (int round = 0; round < 8; ++round)
        {
            SCOPED_TRACE ("round " + juce::String (round));
            const auto original = "<state broken=\"" + juce::String (round) + "\"";
            ASSERT_TRUE (file.replaceWithText (original));
            const auto start = runtime.getFolder().getChildFile ("start");

            std::vector<std::unique_ptr<mxq::test::TestChild>> children;

            for (const auto* key : { "first", "second" })
            {
                children.push_back (std::make_unique<mxq::test::TestChild> ("saveOptionOverUnreadableFile", std::map<std::string, std::string> {
                    { "MXQ_OPTIONS_FILE", file.getFullPathName().toStdString() },
                    { "MXQ_OPTIONS_KEY", key },
                    { "MXQ_OPTIONS_START", start.getFullPathName().toStdString() } }));
                ASSERT_TRUE (children.back()->started());
            }

            for (const auto* key : { "first", "second" })
                ASSERT_TRUE (mxq::test::pumpMessagesUntil ([&] { return folder.getChildFile ("ready-" + juce::String (key)).exists(); }, 60000));

            ASSERT_TRUE (start.create().wasOk());

            for (auto& child : children)
                EXPECT_EQ (child->waitForExit(), 0);

            EXPECT_EQ (folder.getChildFile ("options.xml.unreadable").loadFileAsString(), original);
            EXPECT_FALSE (folder.getChildFile ("options.xml.2.unreadable").exists());

            const auto saved = mxq::AppOptions::loadOptionsTree (file);
            EXPECT_EQ (saved["first"], juce::var ("set"));
            EXPECT_EQ (saved["second"], juce::var ("set"));

            ASSERT_TRUE (start.deleteFile());

            for (const auto* name : { "options.xml.unreadable", "ready-first", "ready-second" })
                ASSERT_TRUE (folder.getChildFile (name).deleteFile());
        }
    }

    //==============================================================================
    // As an unprivileged user, in a folder that user cannot change: the file
    // cannot be moved aside, so nothing is saved, and the user is told why
    // and what to do. Exit codes say which check failed.
    MXQ_TEST_CHILD_ENTRY (saveOptionsInAFolderThatCannotChange)
    {
        const juce::File file (std::getenv ("MXQ_OPTIONS_FILE"));
        const auto before = file.loadFileAsString();

        const mxq::test::ScopedRuntimeFolder runtime;
        mxq::test::ScopedLogService log;

        {
            mxq::AppOptions store (file, lockName);
            store.getOptions().setProperty ("volume", 7, nullptr);
            store.save();
            store.stopTimer();
        }

        const auto errors = messagesOf (log.entriesAt ("ERROR"));

        if (! errors.contains ("Options not saved: the options file " + file.getFullPathName() + " could not be read, nor moved aside"))
            return 10;

        if (! errors.contains ("Move or delete it"))
            return 11;

        if (file.loadFileAsString() != before || file.getSiblingFile ("options.xml.unreadable").exists())
            return 12;

        return 0;
    }

    TEST_F (UnreadableOptionsFile, WhenItCannotBeMovedNothingIsSavedAndTheUserIsTold)
    {
        ASSERT_TRUE (file.replaceWithText ("<broken"));
        ::chmod (runtime.getFolder().getFullPathName().toRawUTF8(), 0755);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);

        // Root may change any folder: the child drops to an unprivileged user.
        mxq::test::TestChild child ("saveOptionsInAFolderThatCannotChange",
                                    { { "MXQ_OPTIONS_FILE", file.getFullPathName().toStdString() } },
                                    ::geteuid() == 0);
        ASSERT_TRUE (child.started());
        const auto exitCode = child.waitForExit (60000);
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

        EXPECT_EQ (exitCode, 0);
        EXPECT_EQ (file.loadFileAsString(), "<broken");
    }
}
