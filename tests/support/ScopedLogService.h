#pragma once

// A real log service in a temporary folder, for tests that check what was
// logged. Use it on the test's main (message) thread:
//
//     mxq::test::ScopedLogService log;
//     codeThatLogs();
//     const auto errors = log.entriesAt ("ERROR");   // written entries, parsed
//     EXPECT_EQ (errors.size(), 1u);
//
// ERROR alerts never open a window: they are collected, and alerts() returns
// those the message loop has delivered so far (zoli_test::dispatchPendingMessages()
// delivers them).
// An error logged while an earlier alert still waits has no alert of its own:
// the waiting one's text counts it.

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "MessagePump.h"
#include "TempFolder.h"

#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace mxq::test
{

/** One entry as it stands in the log file. */
struct WrittenLogEntry
{
    juce::String timestamp, criticality, userData, sourceFile, message;
    int sourceLine = 0;
    juce::String line;
};

/** Reads the entry lines of a log file (the logger's welcome lines are skipped). */
inline std::vector<WrittenLogEntry> readLogEntries (const juce::File& logFile)
{
    std::vector<WrittenLogEntry> entries;
    juce::StringArray lines;
    lines.addLines (logFile.loadFileAsString());

    static const char* const names[] = { "timestamp=", ";; criticality=", ";; userData=",
                                         ";; sourceFile=", ";; sourceLine=", ";; message=" };

    for (const auto& line : lines)
    {
        if (! line.startsWith (names[0]))
            continue;

        juce::String fields[6];
        int start = 0;
        bool complete = true;

        for (int i = 0; i < 6 && complete; ++i)
        {
            const int at = line.indexOf (start, names[i]);
            complete = at >= 0;

            if (complete && i > 0)
                fields[i - 1] = line.substring (start, at);

            start = at + (int) std::strlen (names[i]);
        }

        if (! complete)
            continue;

        fields[5] = line.substring (start);

        WrittenLogEntry entry;
        entry.timestamp = fields[0];
        entry.criticality = fields[1];
        entry.userData = fields[2];
        entry.sourceFile = fields[3];
        entry.sourceLine = fields[4].getIntValue();
        entry.message = fields[5];
        entry.line = line;
        entries.push_back (entry);
    }

    return entries;
}

class ScopedLogService
{
public:
    using Alert = std::pair<juce::String, juce::String>; // title, text

    /** Starts a service in a new temporary folder. Uploads and the crash
        handler stay off unless the settings ask for them; folder and alert
        presenter are always the service's own.
    */
    explicit ScopedLogService (mxq::AnalyticsManager::Settings settings = defaultSettings())
        : temp ("zoli-log-test")
    {
        settings.folder = temp.folder;
        settings.alertPresenter = [collected = collectedAlerts] (const juce::String& title, const juce::String& text)
        {
            collected->emplace_back (title, text);
        };
        manager = std::make_unique<mxq::AnalyticsManager> (std::move (settings));
    }

    ~ScopedLogService()
    {
        manager.reset();
    }

    /** The log is read back from its file, so by default the writer never
        moves it aside on its own, however much a test logs; the timer still
        does, at its check every few seconds, and a test can call
        timerCallback() itself.
    */
    static mxq::AnalyticsManager::Settings defaultSettings()
    {
        mxq::AnalyticsManager::Settings settings;
        settings.version = "1.0.0";
        settings.userData = "test-user";
        settings.pluginName = "Zoli";
        settings.writerRotationSize = std::numeric_limits<juce::int64>::max();
        return settings;
    }

    mxq::AnalyticsManager& getManager()         { return *manager; }
    const juce::File& getFolder() const         { return temp.folder; }

    /** Writes what is queued, then reads back every entry of the log file. */
    std::vector<WrittenLogEntry> entries()
    {
        manager->writeQueuedEntries();
        return readLogEntries (manager->getLogFile());
    }

    /** The written entries of one level ("ERROR", "WARNING", "INFO", "ANALYTICS"). */
    std::vector<WrittenLogEntry> entriesAt (const juce::String& levelName)
    {
        std::vector<WrittenLogEntry> result;

        for (auto& entry : entries())
            if (entry.criticality == levelName)
                result.push_back (entry);

        return result;
    }

    /** Alerts delivered so far, in order. */
    const std::vector<Alert>& alerts() const    { return *collectedAlerts; }

    /** Stops the service early (its folder stays until this object goes). */
    void stop()                                 { manager.reset(); }

private:
    TempFolder temp;
    std::shared_ptr<std::vector<Alert>> collectedAlerts = std::make_shared<std::vector<Alert>>();
    std::unique_ptr<mxq::AnalyticsManager> manager;
};

} // namespace mxq::test
