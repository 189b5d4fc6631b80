/*
 * Drives mxq::AppOptions through its save, reload and announcement paths against a real file in a
 * per-test runtime folder, with test doubles standing in for its cross-process lock and its
 * announcement channel. A change made through getOptions() starts the store's timer; most tests
 * call timerCallback() or save() directly to force the write, then read the file back with
 * loadOptionsTree to see what landed. RecordingListener shows which saved and changed reports
 * arrived and in what order. LoggingAppOptionsTest adds an AnalyticsManager writing to a temporary
 * folder, so the tests can search for the failures the store logs. Child-process entries give a
 * second real process that writes the same file.
 */
#include "../interprocess/InterprocessTestSupport.h"
#include "TestChildProcess.h"
#include "TreeShapes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // One listener report: kind is "saved" or "changed", key is the option's name; operator== lets
    // whole vectors of reports be compared with EXPECT_EQ.
    struct Call
    {
        juce::String kind, key;
        bool operator== (const Call& other) const    { return kind == other.kind && key == other.key; }
    };

    // Lets GoogleTest print a mismatched report as kind:key.
    void PrintTo (const Call& c, std::ostream* os)    { *os << c.kind << ":" << c.key; }

    // Appends each report as it arrives, so a test can check both which keys were reported and the
    // order of saved against changed.
    struct RecordingListener : mxq::AppOptions::Listener
    {
        std::vector<Call> calls;
        void appOptionSaved (const juce::String& key) override      { calls.push_back ({ "saved", key }); }
        void appOptionChanged (const juce::String& key) override    { calls.push_back ({ "changed", key }); }
    };

    /** Records what the channel would announce, and announces nothing. */
    struct QuietChannel : mxq::AnnouncementChannel
    {
        // Each announced text is kept in order; the tests expect the file's full path, once per
        // write.
        juce::StringArray announced;
        void announce (const juce::String& text) override         { announced.add (text); }
        // Registrations are dropped, so no store built on this channel ever hears another; the
        // cross-process test further down uses stores built from a name instead.
        void addListener (juce::ActionListener*) override         {}
        void removeListener (juce::ActionListener*) override      {}
    };

    // enter refuses whatever timeout it is given, so every save under this lock takes the store's
    // timed-out path.
    struct NeverLock : mxq::CrossProcessLock
    {
        bool enter (int) override    { return false; }
        void exit() override         {}
    };

    struct FreeLock : mxq::CrossProcessLock
    {
        // Number of enter calls not yet matched by exit; 0 after a save means each acquisition was
        // released.
        int held = 0;
        bool enter (int) override    { ++held; return true; }
        void exit() override         { --held; }
    };

    // Uses lstat rather than stat, so a symbolic link is judged as itself and not by its target; a
    // missing path gives false.
    bool isFifo (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    class AppOptionsTest : public ::testing::Test
    {
    protected:
        // Each test gets its own folder, so files from one test never reach another.
        mxq::test::ScopedRuntimeFolder runtime;
        juce::File file = runtime.getFolder().getChildFile ("options.xml");
        // Held by the fixture as well as the store, so announcements can still be read after the
        // store is destroyed.
        std::shared_ptr<QuietChannel> channel = std::make_shared<QuietChannel>();

        // FreeLock always succeeds, so saves never wait; the default initial tree is empty and
        // invalid, which leaves the starting tree to the store.
        std::unique_ptr<mxq::AppOptions> makeStore (juce::ValueTree initial = {})
        {
            return std::make_unique<mxq::AppOptions> (file, std::make_unique<FreeLock>(), channel, initial);
        }

        // Rereads the file on every call; values come back as text, so an int option set to 3 is
        // read as var ("3").
        juce::var onDisk (const char* key) const
        {
            return mxq::AppOptions::loadOptionsTree (file)[key];
        }
    };

    // zeta is set twice and alpha once before the timer fires, so one write has to carry all three
    // changes.
    TEST_F (AppOptionsTest, ABurstIsWrittenOnceAndEachKeyReportedOnceInOrder)
    {
        auto store = makeStore();
        RecordingListener listener;
        store->addListener (&listener);

        store->getOptions().setProperty ("zeta", 1, nullptr);
        EXPECT_TRUE (store->isTimerRunning());
        // Saves wait one 1000 ms timer period after a change.
        EXPECT_EQ (store->getTimerInterval(), 1000);
        store->getOptions().setProperty ("alpha", 2, nullptr);
        store->getOptions().setProperty ("zeta", 3, nullptr);
        // Nothing is written until the timer fires.
        EXPECT_FALSE (file.exists());

        store->timerCallback();

        EXPECT_FALSE (store->isTimerRunning());
        EXPECT_EQ (onDisk ("zeta"), juce::var ("3"));
        EXPECT_EQ (onDisk ("alpha"), juce::var ("2"));
        // Each key is reported once per kind even though zeta changed twice; every saved report
        // comes before any changed report, and keys come in alphabetical order although zeta was
        // set first.
        EXPECT_EQ (listener.calls, (std::vector<Call> { { "saved", "alpha" }, { "saved", "zeta" },
                                                         { "changed", "alpha" }, { "changed", "zeta" } }));
        // One write gives one announcement, and it names the file by its full path.
        EXPECT_EQ (channel->announced, juce::StringArray (file.getFullPathName()));
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, TheRealTimerWritesOnceAfterTheBurst)
    {
        auto store = makeStore();
        RecordingListener listener;
        store->addListener (&listener);

        // Three changes 400 ms apart, all inside the period of the first 1000 ms timer, so one
        // saved and one changed report are expected.
        for (int i = 0; i < 3; ++i)
        {
            store->getOptions().setProperty ("key", i, nullptr);
            mxq::test::pumpMessagesFor (400);
        }

        // Allows up to 10000 ms for the write; the extra 300 ms afterwards catches any second
        // write or report.
        EXPECT_TRUE (mxq::test::pumpMessagesUntil ([&] { return file.exists(); }, 10000));
        mxq::test::pumpMessagesFor (300);
        EXPECT_EQ (listener.calls, (std::vector<Call> { { "saved", "key" }, { "changed", "key" } }));
        EXPECT_EQ (channel->announced.size(), 1);
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, ChildTreesAreSavedWithoutReports)
    {
        auto store = makeStore();
        RecordingListener listener;
        store->addListener (&listener);

        // Adding a child tree schedules a save, but reports are per property key, so none arrive.
        store->getOptions().appendChild (juce::ValueTree ("recent"), nullptr);
        EXPECT_TRUE (store->isTimerRunning());
        store->timerCallback();

        EXPECT_TRUE (listener.calls.empty());
        EXPECT_EQ (mxq::AppOptions::loadOptionsTree (file).getNumChildren(), 1);
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, ReloadReportsOnlyRealChangesAndSchedulesNothing)
    {
        auto store = makeStore();
        // "same" keeps its value on disk, "gone" is removed by the other process and "added" is
        // new, which covers one unchanged, one removed and one added key.
        store->getOptions().setProperty ("same", "x", nullptr);
        store->getOptions().setProperty ("gone", "y", nullptr);
        store->timerCallback();

        RecordingListener listener;
        store->addListener (&listener);

        // Another process rewrites the file.
        juce::ValueTree other ("state");
        other.setProperty ("same", "x", nullptr);
        other.setProperty ("added", "z", nullptr);
        ASSERT_TRUE (mxq::AppOptions::saveOptionsTree (file, other).wasOk());
        // Recorded so the second reload can be shown to write nothing.
        const auto modified = file.getLastModificationTime();

        store->reload();

        // Only real differences are reported, in key order; "same" has an equal value on both
        // sides and stays silent.
        EXPECT_EQ (listener.calls, (std::vector<Call> { { "changed", "added" }, { "changed", "gone" } }));
        // Taking in another process's file must not schedule a write back.
        EXPECT_FALSE (store->isTimerRunning());
        EXPECT_EQ (store->getOptions()["added"], juce::var ("z"));

        // The store still hears changes to the reloaded tree.
        store->getOptions().setProperty ("after", 1, nullptr);
        // The store still listens to the tree it swapped in on reload.
        EXPECT_TRUE (store->isTimerRunning());
        // Stopped so a timed write cannot change the modification time before the check at the
        // end.
        store->stopTimer();

        listener.calls.clear();
        store->reload();
        // A reload of an unchanged file reports nothing, and the modification time shows it wrote
        // nothing either.
        EXPECT_EQ (listener.calls, (std::vector<Call> {}));
        EXPECT_EQ (file.getLastModificationTime(), modified);
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, AMissingFileEmptiesTheOptionsAndReportsEachKey)
    {
        auto store = makeStore();
        store->getOptions().setProperty ("a", 1, nullptr);
        store->getOptions().setProperty ("b", 2, nullptr);
        store->timerCallback();
        ASSERT_TRUE (file.deleteFile());

        RecordingListener listener;
        store->addListener (&listener);
        store->reload();

        // With the file gone, every key the store held is reported as changed.
        EXPECT_EQ (listener.calls, (std::vector<Call> { { "changed", "a" }, { "changed", "b" } }));
        // The store keeps a tree of type "state" with no properties instead of an invalid tree.
        EXPECT_EQ (store->getOptions().getType().toString(), "state");
        EXPECT_EQ (store->getOptions().getNumProperties(), 0);
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, AMalformedFileNeverWipesTheOptions)
    {
        // Three unreadable texts: an unclosed tag, an entity declaration that refers to itself,
        // and an empty file. None may clear the options or raise a report.
        for (const auto* text : { "<state a=\"1\"", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><state a=\"&e;\"/>", "" })
        {
            auto store = makeStore();
            store->getOptions().setProperty ("kept", "yes", nullptr);
            store->timerCallback();

            ASSERT_TRUE (file.replaceWithText (text));
            RecordingListener listener;
            store->addListener (&listener);
            store->reload();

            EXPECT_TRUE (listener.calls.empty()) << text;
            EXPECT_EQ (store->getOptions()["kept"], juce::var ("yes")) << text;
            store->removeListener (&listener);

            // Nothing changed here, so nothing is written over the bad file.
            store.reset();
            // The exact bad text must remain, because the store had nothing new to write.
            EXPECT_EQ (file.loadFileAsString(), juce::String (text));
        }
    }

    TEST_F (AppOptionsTest, AnEmptyStoreNeverWritesOverAnUnreadableFile)
    {
        ASSERT_TRUE (file.replaceWithText ("<broken"));
        auto store = makeStore();
        // The unreadable file leaves the store empty.
        EXPECT_EQ (store->getOptions().getNumProperties(), 0);

        // Saving keeps it aside first.
        store->save();
        // The bad content is moved to a sibling named with ".unreadable" before the new file is
        // written.
        EXPECT_EQ (file.getSiblingFile ("options.xml.unreadable").loadFileAsString(), "<broken");
        // The file at the original path is valid again after the save.
        EXPECT_TRUE (mxq::AppOptions::loadOptionsTree (file).isValid());
    }

    TEST_F (AppOptionsTest, SavingKeepsKeysAnotherProcessSavedLater)
    {
        auto store = makeStore();
        store->getOptions().setProperty ("mine", 1, nullptr);
        store->getOptions().setProperty ("theirs", "old", nullptr);
        store->timerCallback();

        // Another process saves "theirs"; this store has not reloaded yet.
        auto other = mxq::AppOptions::loadOptionsTree (file);
        other.setProperty ("theirs", "new", nullptr);
        // Another process writes "theirs" while this store still holds "old" for it.
        ASSERT_TRUE (mxq::AppOptions::saveOptionsTree (file, other).wasOk());

        store->getOptions().setProperty ("mine", 2, nullptr);
        // Removes a key that exists on neither side; the checks below show it disturbs neither of
        // the other keys.
        store->getOptions().removeProperty ("nothing", nullptr);
        store->timerCallback();

        EXPECT_EQ (onDisk ("mine"), juce::var ("2"));
        // Only this store's own changes are written over the current file, so "theirs" keeps the
        // other process's value.
        EXPECT_EQ (onDisk ("theirs"), juce::var ("new"));
    }

    TEST_F (AppOptionsTest, DestructionWritesPendingChangesWithoutReports)
    {
        RecordingListener listener;

        {
            auto store = makeStore();
            store->addListener (&listener);
            store->getOptions().setProperty ("late", 1, nullptr);
            // Destroying the store without any timerCallback still writes the pending change.
            store->removeListener (&listener);
        }

        EXPECT_EQ (onDisk ("late"), juce::var ("1"));
        EXPECT_TRUE (listener.calls.empty());

        // A store that changed nothing writes nothing.
        ASSERT_TRUE (file.deleteFile());
        // A store that is built and destroyed with no change creates no file.
        makeStore().reset();
        EXPECT_FALSE (file.exists());
    }

    TEST_F (AppOptionsTest, StartsFromTheFileOrFromTheInitialTree)
    {
        juce::ValueTree initial ("prefs");
        initial.setProperty ("default", 1, nullptr);

        // With no file on disk, the store starts from the initial tree.
        EXPECT_EQ (makeStore (initial)->getOptions()["default"], juce::var (1));

        juce::ValueTree saved ("prefs");
        saved.setProperty ("stored", "yes", nullptr);
        ASSERT_TRUE (mxq::AppOptions::saveOptionsTree (file, saved).wasOk());

        auto store = makeStore (initial);
        EXPECT_EQ (store->getOptions()["stored"], juce::var ("yes"));
        // Once a file exists it wins entirely: keys from the initial tree are not merged in.
        EXPECT_FALSE (store->getOptions().hasProperty ("default"));
    }

    TEST_F (AppOptionsTest, BroadcastsMustNameTheFileExactly)
    {
        auto store = makeStore();
        store->getOptions().setProperty ("a", 1, nullptr);
        store->timerCallback();

        auto other = mxq::AppOptions::loadOptionsTree (file);
        other.setProperty ("a", 2, nullptr);
        ASSERT_TRUE (mxq::AppOptions::saveOptionsTree (file, other).wasOk());

        RecordingListener listener;
        store->addListener (&listener);

        store->actionListenerCallback (file.getFullPathName().toUpperCase());
        // A path differing only in case, or with a trailing space, does not match, so no reload
        // happens.
        store->actionListenerCallback (file.getFullPathName() + " ");
        EXPECT_TRUE (listener.calls.empty());

        store->actionListenerCallback (file.getFullPathName());
        // Only the exact path triggers a reload, which picks up a = 2.
        EXPECT_EQ (listener.calls, (std::vector<Call> { { "changed", "a" } }));
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, WrittenFileIsJucesOptionsXml)
    {
        auto store = makeStore (juce::ValueTree ("options"));
        // The value mixes non-ASCII text with XML special characters, to check escaping and
        // encoding.
        store->getOptions().setProperty ("name", "caf\xc3\xa9 & <tea>", nullptr);
        store->timerCallback();

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        // The written text must be exactly the tree's own XML form after a round trip through the
        // file.
        EXPECT_EQ (text, mxq::AppOptions::loadOptionsTree (file).toXmlString());

        juce::MemoryBlock raw;
        ASSERT_TRUE (file.loadFileAsData (raw));
        // A first byte of 0xEF would begin a UTF-8 byte-order mark.
        EXPECT_NE (static_cast<const unsigned char*> (raw.getData())[0], 0xef);   // no byte-order mark
    }

    TEST_F (AppOptionsTest, SaveFailureText)
    {
        const auto folder = runtime.getFolder().getChildFile ("not-a-folder");
        // create makes a plain file, so nothing can be created inside that path.
        ASSERT_TRUE (folder.create());
        const auto inside = folder.getChildFile ("options.xml");

        const auto result = mxq::AppOptions::saveOptionsTree (inside, juce::ValueTree ("state"));
        EXPECT_TRUE (result.failed());
        // The failure text is "Save failed to " followed by the full path.
        EXPECT_EQ (result.getErrorMessage(), "Save failed to " + inside.getFullPathName());
    }

    //==============================================================================
    /** A real log service in a temporary folder, to read what was logged. */
    class LoggingAppOptionsTest : public AppOptionsTest
    {
    protected:
        juce::File logFolder = runtime.getFolder().getChildFile ("log");
        std::unique_ptr<mxq::AnalyticsManager> manager;

        // No upload at start and an alert presenter that does nothing, so logging a failure shows
        // no dialog during the test.
        void SetUp() override
        {
            mxq::AnalyticsManager::Settings settings;
            settings.folder = logFolder;
            settings.uploadAtStart = false;
            settings.alertPresenter = [] (const juce::String&, const juce::String&) {};
            manager = std::make_unique<mxq::AnalyticsManager> (settings);
        }

        juce::String loggedText()
        {
            // Flushes queued entries first, so the log file holds everything logged so far.
            manager->writeQueuedEntries();
            return manager->getLogFile().loadFileAsString();
        }
    };

    TEST_F (LoggingAppOptionsTest, ALockTimeOutIsLoggedAndTheChangeKept)
    {
        auto store = std::make_unique<mxq::AppOptions> (file, std::make_unique<NeverLock>(), channel);
        store->getOptions().setProperty ("waiting", 1, nullptr);
        store->save();

        // With the lock never granted, nothing is written.
        EXPECT_FALSE (file.exists());
        // The timeout is logged with ERROR criticality and with the file's path.
        EXPECT_TRUE (loggedText().contains ("criticality=ERROR"));
        EXPECT_TRUE (loggedText().contains ("Timed out waiting to save " + file.getFullPathName()));
    }

    TEST_F (LoggingAppOptionsTest, AFailedWriteIsLoggedAndRetriedLater)
    {
        const auto folder = runtime.getFolder().getChildFile ("will-be-a-folder");
        ASSERT_TRUE (folder.create());   // a plain file where the folder should be
        file = folder.getChildFile ("options.xml");

        auto store = makeStore();
        store->getOptions().setProperty ("pending", 1, nullptr);
        // The first write fails because the parent path is a plain file; the failure is logged.
        store->timerCallback();
        EXPECT_TRUE (loggedText().contains ("Save failed to " + file.getFullPathName()));

        ASSERT_TRUE (folder.deleteFile());
        ASSERT_TRUE (folder.createDirectory());
        // With a real folder now in place, the still-pending change is written on destruction.
        store.reset();   // still pending, so written now
        EXPECT_EQ (onDisk ("pending"), juce::var ("1"));
    }

    // The numbers are part of the file format that other processes rely on.
    TEST_F (AppOptionsTest, AFileHoldsAtMostOneMebibyteAnd32Levels)
    {
        const auto nested = [] (int levels)
        {
            // nested (n) gives n elements, each inside the last, for example nested (2) is
            // "<e><e></e></e>".
            return juce::String::repeatedString ("<e>", levels) + juce::String::repeatedString ("</e>", levels);
        };

        const auto ofSize = [] (int bytes)
        {
            // The markup around the x's takes 13 bytes, 10 for the opening part and 3 for the
            // closing, so ofSize (1048576) holds 1048563 x's and is exactly 1 MiB.
            return "<state a=\"" + juce::String::repeatedString ("x", bytes - 13) + "\"/>";
        };

        struct Case { const char* what; juce::String text; bool read; };

        // 32 levels and 1,048,576 bytes are read; one more level or one more byte is rejected.
        const Case cases[] = {
            { "32 levels",              nested (32),                true },
            { "33 levels",              nested (33),                false },
            { "1,048,576 bytes",        ofSize (1024 * 1024),       true },
            { "1,048,577 bytes",        ofSize (1024 * 1024 + 1),   false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            ASSERT_TRUE (file.replaceWithText (c.text));
            // Guards that the text is plain ASCII, so its length is exactly the file size the
            // limit is tested against.
            ASSERT_EQ (file.getSize(), (juce::int64) c.text.getNumBytesAsUTF8());
            EXPECT_EQ (mxq::AppOptions::loadOptionsTree (file).isValid(), c.read);
        }

        // And a store writes no more than it reads.
        EXPECT_TRUE (mxq::AppOptions::saveOptionsTree (file, mxq::test::nestedTree ("state", 32)).wasOk());
        // A tree one level deeper than the read limit is refused on save.
        EXPECT_TRUE (mxq::AppOptions::saveOptionsTree (file, mxq::test::nestedTree ("state", 33)).failed());
    }

    TEST_F (AppOptionsTest, AnEmptyBinaryValueReadsBack)
    {
        auto store = makeStore();
        store->getOptions().setProperty ("blob", juce::MemoryBlock(), nullptr);
        store->timerCallback();

        const auto tree = mxq::AppOptions::loadOptionsTree (file);
        // An empty MemoryBlock must come back as binary data of size 0, not as a missing or text
        // value.
        const auto* onFile = tree["blob"].getBinaryData();
        ASSERT_NE (onFile, nullptr);
        EXPECT_EQ (onFile->getSize(), 0u);

        // The same empty value on both sides is no change.
        RecordingListener listener;
        store->addListener (&listener);
        store->reload();
        EXPECT_TRUE (listener.calls.empty());
        store->removeListener (&listener);
    }

    TEST_F (AppOptionsTest, NotARegularFileIsNeitherWaitedForNorWrittenOver)
    {
        // A FIFO opened for reading blocks until a writer appears, and /dev/zero never ends, so
        // loading either would stall.
        const auto fifo = runtime.getFolder().getChildFile ("fifo.xml");
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

        const auto zeroLink = runtime.getFolder().getChildFile ("zero.xml");
        ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zeroLink, true));

        juce::ValueTree initial ("state");
        initial.setProperty ("default", 1, nullptr);

        // A FIFO opened for reading waits for a writer; /dev/zero never ends.
        for (const auto& path : { fifo, zeroLink })
        {
            SCOPED_TRACE (path.getFileName());
            file = path;

            {
                auto store = makeStore (initial);
                EXPECT_EQ (store->getOptions()["default"], juce::var (1));
                // The store falls back to the initial tree, and loadOptionsTree returns promptly
                // with an invalid tree.
                EXPECT_FALSE (mxq::AppOptions::loadOptionsTree (file).isValid());

                store->getOptions().setProperty ("changed", 2, nullptr);
                // The save moves the special file aside and writes a regular file in its place.
                store->save();
                store->reload();
                EXPECT_EQ (store->getOptions()["changed"], juce::var (2));
            }
        }

        // Each was moved aside as it is, and a file written in its place.
        EXPECT_TRUE (isFifo (fifo.getSiblingFile ("fifo.xml.unreadable")));
        const auto keptLink = zeroLink.getSiblingFile ("zero.xml.unreadable");
        EXPECT_TRUE (keptLink.isSymbolicLink());
        EXPECT_EQ (keptLink.getLinkedTarget(), juce::File ("/dev/zero"));

        // Both paths now hold regular files carrying the change.
        for (const auto& path : { fifo, zeroLink })
            EXPECT_EQ (mxq::AppOptions::loadOptionsTree (path)["changed"], juce::var ("2"));
    }

    TEST_F (AppOptionsTest, AFifoSwappedInUnderARunningStoreStallsNothing)
    {
        auto lock = std::make_unique<FreeLock>();
        // Taken before the lock is moved into the store, so the count can still be read
        // afterwards.
        auto* held = &lock->held;
        mxq::AppOptions store (file, std::move (lock), channel);

        store.getOptions().setProperty ("a", 1, nullptr);
        store.save();
        ASSERT_TRUE (file.existsAsFile());

        ASSERT_TRUE (file.deleteFile());
        // A FIFO replaces the file while the store is running.
        ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

        store.getOptions().setProperty ("a", 2, nullptr);
        store.save();
        store.stopTimer();

        // The lock is released even though the save met a FIFO.
        EXPECT_EQ (*held, 0);
        EXPECT_TRUE (isFifo (file.getSiblingFile ("options.xml.unreadable")));
        // The FIFO was moved aside and the change written in its place.
        EXPECT_EQ (onDisk ("a"), juce::var ("2"));
    }

    // Each store keeps what the file cannot carry out of it, and says so, so
    // that the next store still reads every other option.
    TEST_F (LoggingAppOptionsTest, WhatAStoreWritesTheNextStoreReads)
    {
        struct Case
        {
            // what names the case, change is applied to the first store, isOnFile checks the next
            // store's tree, and kept is whether the change should survive the file.
            const char* what;
            std::function<void (juce::ValueTree&)> change;
            std::function<bool (const juce::ValueTree&)> isOnFile;
            bool kept;
        };

        // Only the 70 KB binary value survives. The 1.5 MB string is over the 1 MiB limit, the
        // child is deeper than 32 levels, and the remaining keys and values are dropped. The key
        // cases count properties above 2 because "other" and "plain" are always there.
        const Case cases[] = {
            { "a 70 KB binary value",
              [] (juce::ValueTree& o) { o.setProperty ("blob", juce::MemoryBlock (70 * 1024, true), nullptr); },
              [] (const juce::ValueTree& o) { auto* b = o["blob"].getBinaryData(); return b != nullptr && b->getSize() == 70 * 1024; },
              true },
            { "a 1.5 MB value",
              [] (juce::ValueTree& o) { o.setProperty ("big", juce::String::repeatedString ("x", 1500 * 1000), nullptr); },
              [] (const juce::ValueTree& o) { return o.hasProperty ("big"); },
              false },
            { "a child tree 40 levels deep",
              [] (juce::ValueTree& o) { o.appendChild (mxq::test::nestedTree ("level", 40), nullptr); },
              [] (const juce::ValueTree& o) { return o.getNumChildren() > 0; },
              false },
            { "a key that is not ASCII",
              [] (juce::ValueTree& o) { o.setProperty (juce::String (juce::CharPointer_UTF8 ("gr\xc3\xb6\xc3\x9f" "e")), 1, nullptr); },
              [] (const juce::ValueTree& o) { return o.getNumProperties() > 2; },
              false },
            { "a key holding a space",
              [] (juce::ValueTree& o) { o.setProperty ("two words", 1, nullptr); },
              [] (const juce::ValueTree& o) { return o.getNumProperties() > 2; },
              false },
            // JUCE's conversion of a NaN to text is undefined behaviour.
            { "a value that is not a number",
              [] (juce::ValueTree& o) { o.setProperty ("nan", std::numeric_limits<double>::quiet_NaN(), nullptr); },
              [] (const juce::ValueTree& o) { return o.hasProperty ("nan"); },
              false },
            { "a list",
              [] (juce::ValueTree& o) { o.setProperty ("list", juce::Array<juce::var> { 1, 2, "three" }, nullptr); },
              [] (const juce::ValueTree& o) { return o.hasProperty ("list"); },
              false },
            { "an object",
              [] (juce::ValueTree& o) { o.setProperty ("object", new juce::DynamicObject(), nullptr); },
              [] (const juce::ValueTree& o) { return o.hasProperty ("object"); },
              false },
            { "a list holding a value that is not a number",
              [] (juce::ValueTree& o) { o.setProperty ("list", juce::Array<juce::var> { 1, std::numeric_limits<double>::quiet_NaN() }, nullptr); },
              [] (const juce::ValueTree& o) { return o.hasProperty ("list"); },
              false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each case starts from a file holding "other", as if another process had saved it.
            ASSERT_TRUE (file.replaceWithText ("<state other=\"kept\"/>"));
            // Only log text written after this point belongs to this case.
            const auto loggedBefore = loggedText().length();

            {
                auto store = makeStore();
                c.change (store->getOptions());
                // An ordinary change saved beside the bad one, which must reach the file whatever
                // happens to the bad one.
                store->getOptions().setProperty ("plain", 1, nullptr);
                store->timerCallback();
            }

            auto next = makeStore();
            const auto& read = next->getOptions();
            EXPECT_EQ (read["other"], juce::var ("kept"));
            EXPECT_EQ (read["plain"], juce::var ("1"));
            EXPECT_EQ (c.isOnFile (read), c.kept);
            // "not saved to <path>" is logged exactly when the change is dropped.
            EXPECT_EQ (loggedText().substring (loggedBefore).contains ("not saved to " + file.getFullPathName()), ! c.kept);

            // Never a placeholder in place of the value.
            EXPECT_FALSE (file.loadFileAsString().contains ("[Array]"));
            EXPECT_FALSE (file.loadFileAsString().contains ("Object 0x"));
        }
    }

    //==============================================================================
    // What does not fit beside the rest is left out, by name, once; the
    // rest is written, and later saves go through.
    MXQ_TEST_CHILD_ENTRY (saveLargeOption)
    {
        // A store built from a path taken from the environment and a name string, as a separate
        // process would build it.
        mxq::AppOptions store (juce::File (std::getenv ("MXQ_OPTIONS_FILE")), "large options");
        // A 600000-character value, more than half of 1 MiB, so two of them cannot fit in one
        // file.
        store.getOptions().setProperty ("big1", juce::String::repeatedString ("x", 600000), nullptr);
        store.save();
        store.stopTimer();
        return 0;
    }

    // Counts every start of part, overlapping ones included; 0 when part never occurs.
    int countOf (const juce::String& text, const juce::String& part)
    {
        int count = 0;

        for (int at = text.indexOf (part); at >= 0; at = text.indexOf (at + 1, part))
            ++count;

        return count;
    }

    TEST_F (LoggingAppOptionsTest, AChangeTooLargeBesideAnotherProcesssOptionsHoldsBackNoOther)
    {
        mxq::test::TestChild child ("saveLargeOption", { { "MXQ_OPTIONS_FILE", file.getFullPathName().toStdString() } });
        ASSERT_TRUE (child.started());
        // The child writes big1 first, so it is already in the file when this store saves.
        ASSERT_EQ (child.waitForExit(), 0);
        ASSERT_EQ (onDisk ("big1").toString().length(), 600000);

        auto store = makeStore();
        store->getOptions().setProperty ("big2", juce::String::repeatedString ("y", 600000), nullptr);
        store->getOptions().setProperty ("volume", 7, nullptr);
        // big2 would bring the file to about 1,200,000 bytes, over 1,048,576, so only big2 is
        // dropped; volume and big1 are written.
        store->timerCallback();

        EXPECT_EQ (onDisk ("volume"), juce::var ("7"));
        EXPECT_EQ (onDisk ("big1").toString().length(), 600000);
        EXPECT_FALSE (mxq::AppOptions::loadOptionsTree (file).hasProperty ("big2"));
        // The drop is logged once, by name and with the reason.
        EXPECT_EQ (countOf (loggedText(), "Option \"big2\" not saved to " + file.getFullPathName() + ": text too large"), 1);

        // Nothing is left pending: the next change is saved without a word about big2.
        store->getOptions().setProperty ("volume", 8, nullptr);
        store->timerCallback();
        store.reset();
        EXPECT_EQ (onDisk ("volume"), juce::var ("8"));
        // The next save logs nothing new: big2 is not retried.
        EXPECT_EQ (countOf (loggedText(), "not saved"), 1);
    }

    TEST_F (LoggingAppOptionsTest, AFullFileTakesTheChangesThatKeepItsSize)
    {
        juce::ValueTree full ("state");
        full.setProperty ("volume", 5, nullptr);
        full.setProperty ("pad", "", nullptr);
        // Measures the tree with an empty pad, then pads with x's so the XML text is exactly 1
        // MiB.
        const auto padding = 1024 * 1024 - full.toXmlString().getNumBytesAsUTF8();
        full.setProperty ("pad", juce::String::repeatedString ("x", (int) padding), nullptr);
        ASSERT_TRUE (mxq::AppOptions::saveOptionsTree (file, full).wasOk());
        ASSERT_EQ (file.getSize(), 1024 * 1024);

        auto store = makeStore();
        store->getOptions().setProperty ("volume", 7, nullptr);
        store->getOptions().setProperty ("more", 1, nullptr);
        // volume going from 5 to 7 keeps the length, so it fits; "more" would add bytes and is
        // dropped.
        store->timerCallback();

        EXPECT_EQ (onDisk ("volume"), juce::var ("7"));
        EXPECT_FALSE (mxq::AppOptions::loadOptionsTree (file).hasProperty ("more"));
        EXPECT_EQ (file.getSize(), 1024 * 1024);
        EXPECT_EQ (countOf (loggedText(), "Option \"more\" not saved to "), 1);

        // A change that frees room makes room for the next.
        store->getOptions().setProperty ("pad", "", nullptr);
        // Emptying pad frees almost the whole MiB, so the next save of "more" fits.
        store->timerCallback();
        store->getOptions().setProperty ("more", 2, nullptr);
        store->timerCallback();
        EXPECT_EQ (onDisk ("more"), juce::var ("2"));
        // Still only the one earlier drop is logged.
        EXPECT_EQ (countOf (loggedText(), "not saved"), 1);
    }

    TEST_F (LoggingAppOptionsTest, ATooDeepChildHoldsBackNoOtherChild)
    {
        auto store = makeStore();
        store->getOptions().appendChild (juce::ValueTree ("recent").setProperty ("file", "a.wav", nullptr), nullptr);
        store->getOptions().appendChild (mxq::test::nestedTree ("deep", 40), nullptr);
        store->getOptions().appendChild (juce::ValueTree ("window").setProperty ("x", 10, nullptr), nullptr);
        // The 40-level child is over the 32-level limit.
        store->timerCallback();

        const auto read = mxq::AppOptions::loadOptionsTree (file);
        // Only the deep child is dropped; its siblings keep their order and contents.
        ASSERT_EQ (read.getNumChildren(), 2);
        EXPECT_EQ (read.getChild (0).getType().toString(), "recent");
        EXPECT_EQ (read.getChild (0)["file"], juce::var ("a.wav"));
        EXPECT_EQ (read.getChild (1).getType().toString(), "window");
        EXPECT_EQ (countOf (loggedText(), "Option tree \"deep\" not saved to " + file.getFullPathName()), 1);
    }

    // Saves and reloads of many options go through the stores' one-pass
    // routes; what they write and keep must be what the slow ones gave.
    TEST_F (AppOptionsTest, ManyOptionsAreWrittenAndKeptInOrder)
    {
        juce::ValueTree initial ("state");

        for (int i = 0; i < 20000; ++i)
            initial.setProperty ("option" + juce::String (i), i, nullptr);

        // Without a file, every option is new to it: written in key order.
        {
            auto store = makeStore (initial.createCopy());
            // With no file, the whole initial tree is pending and written in one go.
            store->scheduleSave();
            store->getOptions().setProperty ("option5", "five", nullptr);
            store->timerCallback();
        }

        juce::ValueTree sorted ("state");
        juce::StringArray names;

        for (int i = 0; i < 20000; ++i)
            names.add ("option" + juce::String (i));

        // sort (false) is a case-sensitive text sort, so the order runs option0, option1,
        // option10, option100 and so on, not numeric.
        names.sort (false);

        for (const auto& name : names)
            sorted.setProperty (name, name == "option5" ? juce::var ("five") : initial[juce::Identifier (name)], nullptr);

        // The file must match the sorted tree's XML text exactly.
        EXPECT_EQ (file.loadFileAsString(), sorted.toXmlString());

        // One change in a large file changes that option in its place.
        {
            auto store = makeStore();
            // A single change to a large file must rewrite only that option, in its existing
            // position.
            store->getOptions().setProperty ("option19999", "last", nullptr);
            store->timerCallback();
        }

        sorted.setProperty ("option19999", "last", nullptr);
        EXPECT_EQ (file.loadFileAsString(), sorted.toXmlString());

        // Many unwritten changes survive a reload as this store holds them.
        auto store = makeStore();
        // Stopped so the changes below stay pending and unwritten.
        store->stopTimer();

        for (int i = 0; i < 100; ++i)
            store->getOptions().setProperty ("mine" + juce::String (i), i, nullptr);

        store->stopTimer();
        auto other = mxq::AppOptions::loadOptionsTree (file);
        other.setProperty ("theirs", "new", nullptr);
        // Another process adds "theirs" to the file while the store's 100 changes are still
        // pending.
        ASSERT_TRUE (mxq::AppOptions::saveOptionsTree (file, other).wasOk());

        store->reload();
        EXPECT_EQ (store->getOptions()["theirs"], juce::var ("new"));
        // Pending values keep their own type across reload instead of being replaced by text read
        // from the file.
        EXPECT_TRUE (store->getOptions()["mine42"].isInt());
        EXPECT_EQ (store->getOptions()["mine42"], juce::var (42));
        // 20000 options from the file, plus "theirs", plus the 100 pending "mine" keys gives
        // 20101.
        EXPECT_EQ (store->getOptions().getNumProperties(), 20000 + 1 + 100);
        store->stopTimer();
    }

    //==============================================================================
    // Another process changes an option and saves.
    MXQ_TEST_CHILD_ENTRY (changeSharedOption)
    {
        // Sets colour in a store of its own and saves it straight away; stopTimer prevents a
        // second timed write.
        mxq::AppOptions store (juce::File (std::getenv ("MXQ_OPTIONS_FILE")), "shared options");
        store.getOptions().setProperty ("colour", "green", nullptr);
        store.save();
        store.stopTimer();
        return 0;
    }

    TEST (AppOptionsAcrossProcesses, AnotherProcessSaveReloadsTheStore)
    {
        const mxq::test::ScopedRuntimeFolder runtime;
        const auto file = runtime.getFolder().getChildFile ("shared.xml");

        // Two stores in one process on the same file, built with the same name.
        mxq::AppOptions first (file, "shared options"), second (file, "shared options");
        RecordingListener hearsFirst, hearsSecond;
        first.addListener (&hearsFirst);
        second.addListener (&hearsSecond);

        // Two stores of one process never hear each other's saves.
        first.getOptions().setProperty ("size", 3, nullptr);
        first.save();
        first.stopTimer();
        // Gives the message loop 300 ms in which any announcement from the first store would
        // arrive.
        mxq::test::pumpMessagesFor (300);
        EXPECT_TRUE (hearsSecond.calls.empty());
        EXPECT_FALSE (second.getOptions().hasProperty ("size"));

        mxq::test::TestChild child ("changeSharedOption", { { "MXQ_OPTIONS_FILE", file.getFullPathName().toStdString() } });
        ASSERT_TRUE (child.started());
        EXPECT_EQ (child.waitForExit(), 0);

        // Both stores in this process hear the child's save and reload.
        EXPECT_TRUE (mxq::test::pumpMessagesUntil ([&] { return ! hearsSecond.calls.empty() && ! hearsFirst.calls.empty(); }));
        EXPECT_EQ (second.getOptions()["colour"], juce::var ("green"));
        EXPECT_EQ (first.getOptions()["colour"], juce::var ("green"));
        // The first store is told only about colour; its own size was already on disk.
        EXPECT_EQ (hearsFirst.calls, (std::vector<Call> { { "changed", "colour" } }));

        // The child kept what this process had saved.
        EXPECT_EQ (mxq::AppOptions::loadOptionsTree (file)["size"], juce::var ("3"));

        // Listeners are removed before the stores are destroyed at the end of the scope.
        first.removeListener (&hearsFirst);
        second.removeListener (&hearsSecond);
    }
}
