#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "ScopedLogService.h"
#include "TempFolder.h"
#include "TestChildProcess.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <thread>
#include <unistd.h>

using mxq::AnalyticsManager;
using mxq::test::LocalHttpServer;

namespace
{

// The loads run in a second run of this program (a child entry below), so
// that its threads, its message loop and the writer's debug output stay out
// of the test program. These variables tell it what to do; it writes what it
// measured to the result file as "name value" lines.
constexpr const char* folderVariable = "ZOLI_LOG_LOAD_FOLDER";
constexpr const char* resultVariable = "ZOLI_LOG_LOAD_RESULT";
constexpr const char* loggersVariable = "ZOLI_LOG_LOAD_LOGGERS";
constexpr const char* secondsVariable = "ZOLI_LOG_LOAD_SECONDS";
constexpr const char* endpointVariable = "ZOLI_LOG_LOAD_ENDPOINT";
constexpr const char* megabytesVariable = "ZOLI_LOG_LOAD_MEGABYTES";

juce::String childVariable (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

juce::int64 folderSize (const juce::File& folder)
{
    juce::int64 total = 0;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        total += file.getSize();

    return total;
}

juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (file.getFileName());

    names.sort (false);
    return names;
}

/** The largest the folder gets while it lives, looked at every few milliseconds. */
class FolderSizeWatch
{
public:
    explicit FolderSizeWatch (const juce::File& folderToWatch)
        : folder (folderToWatch),
          watcher ([this]
          {
              while (! stop.load())
              {
                  largest = std::max (largest.load(), folderSize (folder));
                  juce::Thread::sleep (5);
              }
          })
    {
    }

    ~FolderSizeWatch()
    {
        stop = true;
        watcher.join();
    }

    juce::int64 getLargest() const { return std::max (largest.load(), folderSize (folder)); }

private:
    juce::File folder;
    std::atomic<bool> stop { false };
    std::atomic<juce::int64> largest { 0 };
    std::thread watcher;
};

/** The longest the message thread went without delivering a 10 ms timer. */
class MessageThreadHeartbeat : private juce::Timer
{
public:
    MessageThreadHeartbeat()    { last = juce::Time::getMillisecondCounterHiRes(); startTimer (10); }
    ~MessageThreadHeartbeat() override { stopTimer(); }

    double getLongestGapMs() const
    {
        return std::max (longestGapMs, juce::Time::getMillisecondCounterHiRes() - last);
    }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longestGapMs = std::max (longestGapMs, now - last);
        last = now;
    }

    double last = 0, longestGapMs = 0;
};

/** The child's side: its output goes nowhere (the writer prints every entry
    in a debug build), and what it measured goes to the result file. */
struct LoadChild
{
    LoadChild()
    {
        const auto devNull = ::open ("/dev/null", O_WRONLY);
        ::dup2 (devNull, STDOUT_FILENO);
        ::dup2 (devNull, STDERR_FILENO);
        ::close (devNull);
    }

    ~LoadChild()
    {
        juce::File (childVariable (resultVariable)).replaceWithText (results, false, false, "\n");
    }

    void note (const juce::String& name, double value)    { results << name << " " << value << "\n"; }

    const juce::File folder { childVariable (folderVariable) };
    juce::String results;
};

/** The parent's side: runs the child and reads what it measured. */
class LoadRun
{
public:
    explicit LoadRun (const std::string& entry, std::map<std::string, std::string> variables, int timeoutMs)
    {
        variables[folderVariable] = folder.folder.getFullPathName().toStdString();
        variables[resultVariable] = resultFolder.getChildFile ("result.txt").getFullPathName().toStdString();
        mxq::test::TestChild child (entry, variables);
        started = child.started();
        exitCode = child.waitForExit (timeoutMs);

        juce::StringArray lines;
        lines.addLines (resultFolder.getChildFile ("result.txt").loadFileAsString());

        for (const auto& line : lines)
            if (line.isNotEmpty())
                results.set (line.upToFirstOccurrenceOf (" ", false, false), line.fromFirstOccurrenceOf (" ", false, false));
    }

    double get (const juce::String& name) const  { return results[name].getDoubleValue(); }
    bool has (const juce::String& name) const    { return results.containsKey (name); }

    /** The entries in the log and its backup, the backup's first. */
    std::vector<mxq::test::WrittenLogEntry> entries() const
    {
        auto all = mxq::test::readLogEntries (folder.getChildFile (AnalyticsManager::backupLogFileName));
        const auto inLog = mxq::test::readLogEntries (folder.getChildFile (AnalyticsManager::logFileName));
        all.insert (all.end(), inLog.begin(), inLog.end());
        return all;
    }

    mxq::test::TempFolder folder { "zoli-log-load" };
    bool started = false;
    int exitCode = -1;

private:
    mxq::test::TempFolder resultFolder { "zoli-log-load-result" };
    juce::StringPairArray results;
};

//==============================================================================
MXQ_TEST_CHILD_ENTRY (logFlatOutWhileTheMessageThreadRuns)
{
    LoadChild child;
    const auto numLoggers = childVariable (loggersVariable).getIntValue();
    const auto runMs = childVariable (secondsVariable).getDoubleValue() * 1000.0;

    AnalyticsManager::Settings settings;
    settings.folder = child.folder;
    settings.pluginName = "Zoli";
    settings.rotationCheckIntervalMs = 20;
    settings.alertPresenter = [] (const juce::String&, const juce::String&) {};
    AnalyticsManager manager (settings);

    FolderSizeWatch folderWatch (child.folder);
    MessageThreadHeartbeat heartbeat;
    std::atomic<int> finished { 0 };
    std::vector<std::thread> loggers;
    const auto end = juce::Time::getMillisecondCounterHiRes() + runMs;

    // Each call hands over the same text (a copy is a reference), while the
    // writer formats and writes all of it: the callers stay ahead of the
    // writer, however many of them contend for the queue.
    for (int t = 0; t < numLoggers; ++t)
        loggers.emplace_back ([t, end, &finished]
        {
            const auto text = "logger " + juce::String (t) + ": " + juce::String::repeatedString ("x", 4000);

            for (int i = 0; juce::Time::getMillisecondCounterHiRes() < end; ++i)
                AnalyticsManager::log ("load.cpp", i, i % 1000 == 0 ? AnalyticsManager::error : AnalyticsManager::info, text);

            ++finished;
        });

    // The loggers keep their own time: a message thread that waits for the
    // writer shows as a long gap, not as a hang. Meanwhile, how far the
    // writer fell behind.
    size_t mostQueued = 0;
    zoli_test::pumpMessagesUntil ([&]
    {
        mostQueued = std::max (mostQueued, manager.getNumQueuedEntries());
        return finished == numLoggers;
    }, (int) runMs + 120000);

    child.note ("longestGapMs", heartbeat.getLongestGapMs());
    child.note ("largestFolder", (double) folderWatch.getLargest());
    child.note ("mostQueued", (double) mostQueued);

    for (auto& t : loggers)
        t.join();

    return 0;
}

struct RunawayCase
{
    const char* name;
    int numLoggers;
};

void PrintTo (const RunawayCase& c, std::ostream* os) { *os << c.name; }

class RunawayLoggers : public ::testing::TestWithParam<RunawayCase> {};

TEST_P (RunawayLoggers, NeitherHoldUpTheMessageThreadNorGrowTheFolder)
{
    const auto& c = GetParam();
    constexpr double seconds = 5;
    LoadRun run ("logFlatOutWhileTheMessageThreadRuns",
                 { { loggersVariable, std::to_string (c.numLoggers) }, { secondsVariable, std::to_string (seconds) } },
                 240000);

    ASSERT_TRUE (run.started);
    ASSERT_EQ (run.exitCode, 0);
    ASSERT_TRUE (run.has ("longestGapMs"));
    std::printf ("longest wait of the message thread %.0f ms, largest folder %.0f bytes, most entries queued %.0f\n",
                 run.get ("longestGapMs"), run.get ("largestFolder"), run.get ("mostQueued"));

    // A message thread that waits for the writer's lock waits as long as the
    // loggers keep it busy: most of the run. The bound leaves room for a
    // loaded machine handing out its cores in turn.
    EXPECT_LT (run.get ("longestGapMs"), 1500.0);

    // Two logs of about the writer's limit, and nothing else. More than one
    // such log was written: the writer moved the log aside itself, and
    // wrote on.
    const auto writerLimit = (double) AnalyticsManager::Settings().writerRotationSize;
    EXPECT_LE (run.get ("largestFolder"), 3.0 * writerLimit);
    EXPECT_GT (run.get ("largestFolder"), writerLimit);
    EXPECT_EQ (fileNamesIn (run.folder.folder),
               juce::StringArray (AnalyticsManager::logFileName, AnalyticsManager::backupLogFileName));
    EXPECT_GT (run.entries().size(), 10u);

    // The premise: the callers were ahead of the writer (the queue filled).
    EXPECT_GE (run.get ("mostQueued"), (double) AnalyticsManager::maxQueuedEntries);
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, RunawayLoggers, ::testing::Values (
    RunawayCase { "oneThread",   1 },
    RunawayCase { "fourThreads", 4 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
MXQ_TEST_CHILD_ENTRY (logWhileUploadsFail)
{
    LoadChild child;
    const auto megabytes = childVariable (megabytesVariable).getIntValue();

    AnalyticsManager::Settings settings;
    settings.folder = child.folder;
    settings.pluginName = "Zoli";
    settings.endpoint = childVariable (endpointVariable);
    settings.uploadAtStart = false;
    settings.uploadTimeoutMs = 1000; // a silent server still costs about 7 s per try
    settings.rotationCheckIntervalMs = 20;
    settings.alertPresenter = [] (const juce::String&, const juce::String&) {};

    FolderSizeWatch folderWatch (child.folder);

    {
        AnalyticsManager manager (settings);

        if (! manager.isUploadEnabled())
            return 2;

        // Paced to what the writer takes, so that all of it is written and
        // none dropped: the folder's bound is about what is written.
        std::atomic<bool> done { false };
        std::thread logger ([&manager, &done, megabytes]
        {
            const auto filler = juce::String::repeatedString ("x", 4000);
            const auto numEntries = megabytes * 1024 * 1024 / 4096;

            for (int i = 0; i < numEntries; ++i)
            {
                while (manager.getNumQueuedEntries() > 8)
                    juce::Thread::sleep (1);

                AnalyticsManager::log ("upload.cpp", i, AnalyticsManager::info, filler);
            }

            done = true;
        });

        zoli_test::pumpMessagesUntil ([&] { return done.load(); }, 240000);
        logger.join();
    }

    child.note ("largestFolder", (double) folderWatch.getLargest());
    return 0;
}

enum class ServerState { refused, error500, silent, up };

struct ServerCase
{
    const char* name;
    ServerState state;
    int megabytes;
};

void PrintTo (const ServerCase& c, std::ostream* os) { *os << c.name; }

class LogWithUploads : public ::testing::TestWithParam<ServerCase> {};

TEST_P (LogWithUploads, TheFolderStaysBoundedWhateverTheServerDoes)
{
    const auto& c = GetParam();
    auto server = std::make_unique<LocalHttpServer>();
    ASSERT_TRUE (server->isListening());
    const auto endpoint = server->getAddress ("/report");

    if (c.state == ServerState::refused)
        server.reset(); // nothing listens there any more
    else if (c.state == ServerState::error500)
        server->setReply (500, "Internal Server Error");
    else if (c.state == ServerState::silent)
        server->setBehaviour (LocalHttpServer::Behaviour::neverReply);

    LoadRun run ("logWhileUploadsFail",
                 { { endpointVariable, endpoint.toStdString() }, { megabytesVariable, std::to_string (c.megabytes) } },
                 240000);

    ASSERT_TRUE (run.started);
    ASSERT_EQ (run.exitCode, 0);
    ASSERT_TRUE (run.has ("largestFolder"));
    std::printf ("largest folder %.0f bytes\n", run.get ("largestFolder"));

    const auto entries = run.entries();
    std::vector<juce::String> replacedNotes;

    for (const auto& entry : entries)
        if (entry.message.contains ("could not be sent and was replaced"))
            replacedNotes.push_back (entry.message);

    if (c.state == ServerState::up)
    {
        // Every backup went: nothing waits, nothing is replaced.
        EXPECT_TRUE (replacedNotes.empty());
        EXPECT_GT (server->getRequests().size(), 1u);
        EXPECT_LE (run.get ("largestFolder"), 3.0 * (double) AnalyticsManager::Settings().writerRotationSize);
        return;
    }

    // A log and a waiting backup, each up to about the limit; what was
    // logged is several times that.
    EXPECT_LE (run.get ("largestFolder"), 2.5 * (double) AnalyticsManager::maxUnsentLogSize);
    ASSERT_FALSE (replacedNotes.empty());
    EXPECT_TRUE (replacedNotes.back().contains ("replaced unsent so far")) << replacedNotes.back();

    // Each replacement sent the newer backup; none was taken.
    if (server != nullptr)
    {
        EXPECT_GE (server->getRequests().size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, LogWithUploads, ::testing::Values (
    ServerCase { "connectionRefused", ServerState::refused,  5 },
    ServerCase { "serverError",       ServerState::error500, 5 },
    ServerCase { "serverSilent",      ServerState::silent,   3 }, // each try takes seconds
    ServerCase { "serverUp",          ServerState::up,       1 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
class LogFolderRemoved : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::info, "before");
        ASSERT_EQ (service.entries().size(), 1u);
        ASSERT_TRUE (service.getFolder().deleteRecursively());
        ASSERT_FALSE (service.getFolder().exists());
    }

    mxq::test::ScopedLogService service;
    const juce::File logFile = service.getManager().getLogFile();
    const juce::File report = service.getManager().getCrashReportFile();
};

TEST_F (LogFolderRemoved, TheWriterMakesItAgainAndLosesNothingAfter)
{
    for (int i = 0; i < 200; ++i)
        AnalyticsManager::log ("a.cpp", 100 + i, i == 120 ? AnalyticsManager::error : AnalyticsManager::info,
                               "after " + juce::String (i));

    // The writer thread writes them on its own.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;

    while (mxq::test::readLogEntries (logFile).size() < 201 && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    const auto entries = mxq::test::readLogEntries (logFile);
    ASSERT_EQ (entries.size(), 201u);
    EXPECT_EQ (entries[0].criticality, "WARNING");
    EXPECT_TRUE (entries[0].message.startsWith ("The log folder had gone and was made again")) << entries[0].message;

    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (entries[(size_t) i + 1].sourceLine, 100 + i);

    EXPECT_EQ (entries[121].criticality, "ERROR");

    AnalyticsManager::writeCrashReport (nullptr);
    EXPECT_TRUE (report.loadFileAsString().startsWith ("Version:1.0.0\n"));
}

TEST_F (LogFolderRemoved, ACrashReportMakesItAgainItself)
{
    AnalyticsManager::writeCrashReport (nullptr);
    EXPECT_TRUE (report.loadFileAsString().startsWith ("Version:1.0.0\n"));
    EXPECT_TRUE (service.getFolder().getChildFile (AnalyticsManager::crashNoticeFileName).existsAsFile());
}

} // namespace
