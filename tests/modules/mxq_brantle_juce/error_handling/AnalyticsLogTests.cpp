/*
 * Tests the analytics log service. A static AnalyticsManager::log call hands each entry to the
 * active manager's bounded queue, and a writer thread writes the queue to the log file. Errors
 * also post a single alert that the message loop shows later. ScopedLogService wraps a manager in
 * a temporary folder and reads back its written entries and the alerts shown. The tests cover
 * entry layout, order across threads, logging with no service or after one is gone, appending to
 * an existing log, and a second manager staying inactive. They also cover the dropped-entry note
 * when the queue is full and the folding of errors into one waiting alert. The test at the
 * no-service check asserts that no manager is active at its start, so every test must destroy its
 * managers.
 */
#include <gtest/gtest.h>

#include "ScopedLogService.h"
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <regex>
#include <thread>

using mxq::AnalyticsManager;
using mxq::test::ScopedLogService;

namespace
{

TEST (AnalyticsLog, WrittenEntriesCarryTheirFieldsInTheOrderLogged)
{
    ScopedLogService service;
    // Level 7 is no known level, so the entry is kept with an empty criticality; the warning with
    // an empty message is dropped.
    AnalyticsManager::log ("/src/mxq_plugin_vantor/ui/preset_manager.cpp", 42, 7, "unknown level");
    AnalyticsManager::log ("/src/a.cpp", 1, AnalyticsManager::warning, "");
    AnalyticsManager::log ("/src/b.cpp", 2, AnalyticsManager::info, "second");

    const auto entries = service.entries();

    ASSERT_EQ (entries.size(), 2u); // the empty message is dropped
    EXPECT_EQ (entries[0].criticality, "");
    EXPECT_EQ (entries[0].sourceFile, "/src/mxq_plugin_vantor/ui/preset_manager.cpp");
    EXPECT_EQ (entries[0].sourceLine, 42);
    EXPECT_EQ (entries[0].message, "unknown level");
    // userData is not passed to log, so it comes from the service's settings.
    EXPECT_EQ (entries[0].userData, "test-user");
    // Each written line is a run of "key=value" fields separated by ";; ", with the source line
    // and message last.
    EXPECT_TRUE (entries[0].line.contains (";; criticality=;; userData="));
    EXPECT_TRUE (entries[0].line.endsWith (";; sourceLine=42;; message=unknown level"));

    EXPECT_EQ (entries[1].criticality, "INFO");
    EXPECT_EQ (entries[1].message, "second");

    // Local date and time with milliseconds, then the offset from UTC.
    const std::regex iso (R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))");
    // On failure the timestamp itself is streamed into the message.
    EXPECT_TRUE (std::regex_match (entries[0].timestamp.toStdString(), iso)) << entries[0].timestamp;
}

TEST (AnalyticsLog, EntriesFromAnotherThreadKeepTheirOrder)
{
    ScopedLogService service;

    std::thread worker ([]
    {
        for (int i = 0; i < 200; ++i)
            AnalyticsManager::log ("worker.cpp", i, AnalyticsManager::analytics, "event " + juce::String (i));
    });
    // The worker is joined before reading, so all 200 entries have been queued by then.
    worker.join();

    const auto entries = service.entriesAt ("ANALYTICS");
    ASSERT_EQ (entries.size(), 200u);

    // The source line carries the loop index, so each entry at position i having line i proves the
    // order was kept.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (entries[(size_t) i].sourceLine, i);
}

TEST (AnalyticsLog, TheWriterThreadWritesWithoutBeingAsked)
{
    ScopedLogService service;
    AnalyticsManager::log ("a.cpp", 3, AnalyticsManager::info, "on its own");

    // The writer wakes on each log call; give it ample time.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;

    // Polls the file itself for up to 30 seconds, so that the entry can only have got there
    // through the writer thread.
    while (mxq::test::readLogEntries (service.getManager().getLogFile()).empty()
            && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    // Exactly one entry: the single call is not written twice.
    EXPECT_EQ (mxq::test::readLogEntries (service.getManager().getLogFile()).size(), 1u);
}

TEST (AnalyticsLog, OnlyErrorsRaiseAnAlert)
{
    ScopedLogService service;
    AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::warning, "just a warning");
    AnalyticsManager::log ("a.cpp", 2, AnalyticsManager::error, "The preset could not be read.");
    AnalyticsManager::log ("a.cpp", 3, AnalyticsManager::info, "info");

    // Alerts are posted to the message loop, so none is shown until pending messages are
    // dispatched.
    EXPECT_TRUE (service.alerts().empty()); // shown later, on the message loop
    zoli_test::dispatchPendingMessages();

    ASSERT_EQ (service.alerts().size(), 1u);
    EXPECT_EQ (service.alerts()[0].first, "Error");
    EXPECT_EQ (service.alerts()[0].second, "The preset could not be read.");
    // Only the error raised an alert, though all three entries were logged.
    EXPECT_EQ (service.entriesAt ("ERROR").size(), 1u);
}

TEST (AnalyticsLog, AnErrorLoggedOnAWorkerThreadIsShownOnTheMessageThread)
{
    mxq::test::TempFolder temp;
    std::vector<bool> onMessageThread;
    AnalyticsManager::Settings settings;
    settings.folder = temp.folder;
    // Records, for each alert shown, whether the presenter ran on the message thread.
    settings.alertPresenter = [&onMessageThread] (const juce::String&, const juce::String&)
    {
        onMessageThread.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
    };

    {
        AnalyticsManager manager (settings);
        std::thread worker ([] { AnalyticsManager::log ("w.cpp", 9, AnalyticsManager::error, "from a worker"); });
        worker.join();
        // The manager is destroyed at the end of this scope, after the posted alert has been
        // dispatched.
        zoli_test::dispatchPendingMessages();
    }

    // Exactly one alert, shown on the message thread even though the error came from the worker.
    EXPECT_EQ (onMessageThread, std::vector<bool> { true });
}

TEST (AnalyticsLog, WithoutAServiceLogDoesNothingAndPostsNothing)
{
    ASSERT_EQ (AnalyticsManager::getActiveInstance(), nullptr);
    const auto windowsBefore = juce::TopLevelWindow::getNumTopLevelWindows();

    // Covers known levels and the unknown level 7, with no manager to receive any of them.
    for (int level : { 0, 1, 2, 3, 7 })
        AnalyticsManager::log ("a.cpp", 1, level, "nobody listens");

    zoli_test::dispatchPendingMessages();
    // An unchanged top-level window count means no alert window was created.
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), windowsBefore);
}

TEST (AnalyticsLog, AfterTheServiceHasGoneLogReachesNothing)
{
    ScopedLogService service;
    AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::info, "before");
    const auto logFile = service.getManager().getLogFile();
    service.stop();
    // The size is taken after stop, so anything written while stopping is already counted.
    const auto sizeAfterStop = logFile.getSize();

    AnalyticsManager::log ("a.cpp", 2, AnalyticsManager::error, "after");
    zoli_test::dispatchPendingMessages();

    // Neither the file nor the alerts change: the error after stop went nowhere.
    EXPECT_EQ (logFile.getSize(), sizeAfterStop);
    EXPECT_TRUE (service.alerts().empty());
}

TEST (AnalyticsLog, EntriesQueuedWhenTheServiceStopsAreWritten)
{
    ScopedLogService service;
    const auto logFile = service.getManager().getLogFile();

    for (int i = 0; i < 50; ++i)
        AnalyticsManager::log ("a.cpp", i, AnalyticsManager::info, "entry " + juce::String (i));

    // Stopping writes out what was still queued, so all 50 entries are in the file.
    service.stop();
    EXPECT_EQ (mxq::test::readLogEntries (logFile).size(), 50u);
}

TEST (AnalyticsLog, AnExistingLogIsKeptAndAppendedTo)
{
    mxq::test::TempFolder temp;
    const auto logFile = temp.folder.getChildFile (AnalyticsManager::logFileName);
    logFile.replaceWithText ("an earlier run's line\n", false, false, "\n");

    AnalyticsManager::Settings settings;
    settings.folder = temp.folder;
    settings.pluginName = "Zoli";

    {
        AnalyticsManager manager (settings);
        AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::info, "new entry");
    }

    const auto text = logFile.loadFileAsString();
    // The earlier content is kept at the start instead of being overwritten.
    EXPECT_TRUE (text.startsWith ("an earlier run's line\n"));
    EXPECT_TRUE (text.contains ("Zoli"));
    // Only the new entry is parsed as an entry; the earlier line is not.
    EXPECT_EQ (mxq::test::readLogEntries (logFile).size(), 1u);
}

TEST (AnalyticsLog, ASecondServiceDoesNotTakeTheFirstOnesPlace)
{
    ScopedLogService first;
    mxq::test::TempFolder temp;
    AnalyticsManager::Settings settings;
    settings.folder = temp.folder;

    {
        AnalyticsManager second (settings);
        EXPECT_TRUE (first.getManager().isActive());
        // The first manager stays the active instance; the second one never becomes active.
        EXPECT_FALSE (second.isActive());
        AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::info, "to the first");
        // Writing the second manager's queue writes nothing to its file, because the entry went to
        // the first manager.
        second.writeQueuedEntries();
        EXPECT_TRUE (mxq::test::readLogEntries (second.getLogFile()).empty());
    }

    // The second one going leaves the first one active.
    EXPECT_EQ (AnalyticsManager::getActiveInstance(), &first.getManager());
    AnalyticsManager::log ("a.cpp", 2, AnalyticsManager::info, "still the first");
    // Both entries reached the first manager: one logged while the second existed, one after it
    // was gone.
    EXPECT_EQ (first.entries().size(), 2u);
}

TEST (AnalyticsLog, AServiceWithoutAFolderStaysInactive)
{
    AnalyticsManager::Settings settings;
    settings.endpoint = "https://reports.example.com/crash";
    // With no folder set, the manager stays inactive, and upload stays off even though an endpoint
    // is given.
    AnalyticsManager manager (settings);

    EXPECT_FALSE (manager.isActive());
    EXPECT_FALSE (manager.isUploadEnabled());
    AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::info, "goes nowhere");
    // The timer and writer calls are made on the inactive manager; the test only needs them to
    // return.
    manager.timerCallback();
    manager.writeQueuedEntries();
}

TEST (AnalyticsLog, LogCallsRacingTheServicesDestructionAreSafe)
{
    mxq::test::TempFolder temp;
    AnalyticsManager::Settings settings;
    settings.folder = temp.folder;

    std::atomic<bool> stop { false };
    std::vector<std::thread> loggers;

    // Two threads log without pause while 20 managers are created and destroyed in turn. The test
    // passes if the process survives and no instance is left active.
    for (int t = 0; t < 2; ++t)
        loggers.emplace_back ([&stop]
        {
            while (! stop)
                AnalyticsManager::log ("race.cpp", 1, AnalyticsManager::info, "racing");
        });

    for (int i = 0; i < 20; ++i)
    {
        AnalyticsManager manager (settings);
        juce::Thread::sleep (1);
    }

    stop = true;

    for (auto& t : loggers)
        t.join();

    EXPECT_EQ (AnalyticsManager::getActiveInstance(), nullptr);
}


//==============================================================================
struct WaitingAlertCase
{
    const char* name;
    // Errors logged before the message loop runs, all of which fold into one waiting alert.
    int numErrors;
    const char* shownText;
};

void PrintTo (const WaitingAlertCase& c, std::ostream* os) { *os << c.name; }

class ErrorAlertWhileOneWaits : public ::testing::TestWithParam<WaitingAlertCase> {};

TEST_P (ErrorAlertWhileOneWaits, LaterErrorsAreCountedInTheWaitingAlert)
{
    const auto& c = GetParam();
    ScopedLogService service;

    for (int i = 0; i < c.numErrors; ++i)
        AnalyticsManager::log ("a.cpp", i, AnalyticsManager::error, "error " + juce::String (i));

    // However many errors are logged, only one alert waits until dispatch.
    EXPECT_EQ (service.getManager().getNumWaitingAlerts(), 1);
    zoli_test::dispatchPendingMessages();
    EXPECT_EQ (service.getManager().getNumWaitingAlerts(), 0);

    ASSERT_EQ (service.alerts().size(), 1u);
    EXPECT_EQ (service.alerts()[0].second, c.shownText);
    // Every error is still written to the log, even though only one alert is shown.
    EXPECT_EQ (service.entriesAt ("ERROR").size(), (size_t) c.numErrors);

    // Once shown, the next error has an alert of its own.
    AnalyticsManager::log ("a.cpp", 99, AnalyticsManager::error, "a later error");
    zoli_test::dispatchPendingMessages();
    ASSERT_EQ (service.alerts().size(), 2u);
    EXPECT_EQ (service.alerts()[1].second, "a later error");
}

INSTANTIATE_TEST_SUITE_P (AnalyticsLog, ErrorAlertWhileOneWaits, ::testing::Values (
    WaitingAlertCase { "alone",       1, "error 0" },
    WaitingAlertCase { "oneMore",     2, "error 0\n\n(1 more error followed; see the log.)" },
    WaitingAlertCase { "manyMore",  500, "error 0\n\n(499 more errors followed; see the log.)" }),
    [] (const auto& info) { return std::string (info.param.name); });

/** Written entries, and the entries that the log's notes say were dropped. */
struct WrittenAndDropped
{
    std::vector<mxq::test::WrittenLogEntry> written;
    juce::int64 numDropped = 0;
};

// Splits the log into entries at the given level and the drop notes, which are WARNING entries.
// getLargeIntValue reads the leading count, so "7 log entries were dropped here" adds 7. Entries
// at other levels are ignored.
WrittenAndDropped readWrittenAndDropped (const juce::File& logFile, const juce::String& levelName)
{
    WrittenAndDropped result;

    for (auto& entry : mxq::test::readLogEntries (logFile))
    {
        if (entry.criticality == "WARNING" && entry.message.contains ("log entries were dropped here"))
            result.numDropped += entry.message.getLargeIntValue();
        else if (entry.criticality == levelName)
            result.written.push_back (entry);
    }

    return result;
}

TEST (AnalyticsLog, AFullQueueDropsEntriesAndTheLogSaysHowManyWhereTheyWent)
{
    ScopedLogService service;
    auto& manager = service.getManager();
    // With the writer thread stopped, the queue only empties when writeQueuedEntries is called.
    ASSERT_TRUE (manager.stopThread (10000)); // nothing is written until the test asks

    const auto capacity = (int) AnalyticsManager::maxQueuedEntries;

    // Seven entries more than the queue holds, so exactly 7 are dropped.
    for (int i = 0; i < capacity + 7; ++i)
        AnalyticsManager::log ("a.cpp", i, AnalyticsManager::info, "entry");

    // The queue stops at its capacity; the extra entries are not queued.
    EXPECT_EQ (manager.getNumQueuedEntries(), AnalyticsManager::maxQueuedEntries);

    manager.writeQueuedEntries();
    // Once the queue has been written there is room again, and the drop note comes before this
    // entry.
    AnalyticsManager::log ("a.cpp", -1, AnalyticsManager::info, "once there was room");

    const auto entries = service.entries();
    // capacity entries, then one drop note, then the late entry: capacity + 2.
    ASSERT_EQ (entries.size(), (size_t) capacity + 2);

    for (int i = 0; i < capacity; ++i)
        ASSERT_EQ (entries[(size_t) i].sourceLine, i);

    EXPECT_EQ (entries[(size_t) capacity].criticality, "WARNING");
    EXPECT_TRUE (entries[(size_t) capacity].message.startsWith ("7 log entries were dropped here"))
        << entries[(size_t) capacity].message;
    EXPECT_EQ (entries.back().message, "once there was room");
}

TEST (AnalyticsLog, TwoThreadsLoggingErrorsInALoopKeepTheQueueAndTheWaitingAlertsBounded)
{
    // The log is read back whole at the end: the timer must not move it
    // aside, however long a slow (sanitizer) build takes to get there.
    auto settings = ScopedLogService::defaultSettings();
    // The largest interval keeps the rotation check from moving the log aside before it is read
    // back.
    settings.rotationCheckIntervalMs = std::numeric_limits<int>::max();
    ScopedLogService service (settings);
    auto& manager = service.getManager();
    // 2 × 25000 = 50000 errors in all.
    constexpr int perThread = 25000;

    std::atomic<int> running { 2 };
    std::vector<std::thread> loggers;

    for (int t = 0; t < 2; ++t)
        loggers.emplace_back ([t, &running]
        {
            for (int i = 0; i < perThread; ++i)
                AnalyticsManager::log ("loop.cpp", i, AnalyticsManager::error, "thread " + juce::String (t) + " error " + juce::String (i));

            --running;
        });

    // The message loop does not run meanwhile: every alert posted stays waiting.
    size_t mostQueued = 0;
    int mostWaitingAlerts = 0;

    // Busy-polls while both loggers run, keeping the largest queue length and waiting-alert count
    // seen.
    while (running > 0)
    {
        mostQueued = std::max (mostQueued, manager.getNumQueuedEntries());
        mostWaitingAlerts = std::max (mostWaitingAlerts, manager.getNumWaitingAlerts());
    }

    for (auto& t : loggers)
        t.join();

    EXPECT_LE (mostQueued, AnalyticsManager::maxQueuedEntries);
    // At most one alert waited at any sample, however many errors were logged.
    EXPECT_LE (mostWaitingAlerts, 1);

    zoli_test::dispatchPendingMessages();
    ASSERT_EQ (service.alerts().size(), 1u);
    EXPECT_TRUE (service.alerts()[0].second.startsWith ("thread "));
    // The one alert holds an error from one of the two threads, followed by the count of later
    // errors.
    EXPECT_TRUE (service.alerts()[0].second.endsWith ("more errors followed; see the log.)"));

    // Every error is either in the log or counted there as dropped.
    const auto logFile = manager.getLogFile();
    // Stopping writes out what is left in the queue, so the file is complete before it is read.
    service.stop();
    const auto log = readWrittenAndDropped (logFile, "ERROR");
    // Each of the 50000 errors is either a written entry or counted in a drop note.
    EXPECT_EQ ((juce::int64) log.written.size() + log.numDropped, 2 * perThread);
}

} // namespace
