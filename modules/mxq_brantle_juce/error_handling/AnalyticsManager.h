#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace mxq
{

/** The framework's log, analytics and crash-report service.

    AnalyticsManager::log can be called from any thread at any time. While no
    manager exists it does nothing. While one exists, entries are queued and a
    writer thread appends them to the log file; ERROR entries also show an
    alert on the message thread. Both are bounded, so that a runaway logger
    cannot exhaust memory: past maxQueuedEntries waiting entries, new ones are
    dropped and the log notes how many went missing where; while an ERROR
    alert waits to be shown, later errors are counted in it instead of
    posting alerts of their own. A timer moves the log aside once it has
    grown past rotationSize bytes, and the writer thread then sends the moved
    log and any crash report to the upload endpoint, if one is set. With
    uploads on, the next move waits until the backup has been sent, unless
    the log has grown past maxUnsentLogSize meanwhile: then the waiting
    backup is replaced and the new log says so. With uploads off, each move
    replaces the backup.

    The timer's period also spaces out the uploads. Entries that come faster
    than that would make the log grow between two checks without bound: once
    it passes Settings::writerRotationSize, the writer moves it aside itself.
    So the folder holds two logs of about those sizes, however fast entries
    come and whatever the server does.

    The writer writes in batches of at most maxBatchEntries, letting go of
    the files between them. The timer, on the message thread, only tries the
    files' lock and comes back at its next tick when the writer has it: the
    message thread never waits for the writer. If the folder is removed while
    the service runs, the writer makes it again.

    At most one manager is active per process: a second one constructed while
    another exists keeps its own files but log() does not reach it.
*/
class AnalyticsManager : public juce::Thread,
                         public juce::Timer
{
public:
    enum Level
    {
        error = 0,
        warning = 1,
        info = 2,
        analytics = 3
    };

    struct Settings
    {
        /** Where the log, its backup and the crash report live; created if missing. */
        juce::File folder;
        /** Sent with uploads; first line of a crash report. */
        juce::String version;
        /** Copied into every written entry and sent with uploads. */
        juce::String userData;
        /** The log's welcome message, sent with uploads, and the start of the crash notice. */
        juce::String pluginName;
        /** Where reports are sent: an https address (or http to 127.0.0.1).
            Empty, or any other address, means nothing is ever sent.
        */
        juce::String endpoint;
        /** Replaces the process's crash signal handlers: leave it off inside a
            host, whose own handlers it would take over. Off, writeCrashReport
            still writes the report when called, for instance from the
            application's own crash hook.
        */
        bool installCrashHandler = false;
        /** Sends what an earlier run left behind as soon as the writer starts. */
        bool uploadAtStart = true;
        int rotationCheckIntervalMs = 5000;
        /** Past this size, the writer moves the log aside as it writes,
            without waiting for the timer. Never below rotationSize.
        */
        juce::int64 writerRotationSize = 64 * 1024;
        /** How long an upload waits to connect, and for a reply that has
            stopped coming (rounded up to whole seconds; libcurl takes a few
            seconds more to give up on a server that never answers).
        */
        int uploadTimeoutMs = 20000;
        /** Shows an alert (title, text) on the message thread; when empty,
            errors get JUCE's asynchronous alert window and the crash notice a
            native message box.
        */
        std::function<void (const juce::String& title, const juce::String& text)> alertPresenter;
    };

    explicit AnalyticsManager (Settings settingsToUse);
    ~AnalyticsManager() override;

    //==============================================================================
    /** Queues an entry for the active manager, if any; an ERROR (level 0)
        also posts an alert when a message manager exists and no other ERROR
        alert is waiting to be shown.
    */
    static void log (const juce::String& sourceFile, int sourceLine, int level, const juce::String& message);

    /** "ERROR", "WARNING", "INFO", "ANALYTICS"; empty for any other level. */
    static juce::String getLevelName (int level);

    /** JUCE's asynchronous warning alert titled "Error". Message thread only. */
    static void showErrorAlert (const juce::String& message);

    /** The crash routine: writes the crash report of the active manager using
        only calls that are safe inside a signal handler, whether or not the
        manager installed it as the crash hook. Does nothing while no manager
        is active. The argument is whatever the platform's crash hook passes
        (see CrashReportRoutine::writeReport), or null.
    */
    static void writeCrashReport (void* platformCrashInfo);

    /** The active manager, or null. Only for code that outlives no manager. */
    static AnalyticsManager* getActiveInstance();

    //==============================================================================
    /** Queues the entry, or drops it (and counts it) when the queue is full. */
    void enqueueEntry (const LogEntry& entry);
    void createLogger();

    /** Writes the entries queued when it is called, in batches, and moves
        the log aside whenever it passes writerRotationSize. Entries queued
        meanwhile are left to the writer thread, so that this ends however
        fast they come.
    */
    void writeQueuedEntries();
    void uploadCrashReport();

    /** Asks the writer thread to send the backup log and crash report. */
    void requestUpload();

    void run() override;
    void timerCallback() override;

    //==============================================================================
    bool isActive() const;
    bool isUploadEnabled() const noexcept               { return uploadAddress.has_value(); }

    const juce::File& getFolder() const noexcept        { return folder; }
    const juce::File& getLogFile() const noexcept       { return logFile; }
    const juce::File& getBackupLogFile() const noexcept { return backupLogFile; }
    juce::File getCrashReportFile() const               { return folder.getChildFile (crashReportFileName); }

    /** Entries waiting to be written. */
    size_t getNumQueuedEntries() const;

    /** ERROR alerts posted and not yet shown: never more than one. */
    int getNumWaitingAlerts() const;

    /** The text shown on the start after a crash. */
    juce::String getCrashNoticeText() const;

    /** Whether an address is one reports may be sent to. */
    static bool isAllowedEndpoint (const juce::String& address);

    static constexpr juce::int64 rotationSize = 1024;
    /** How large the log may grow while its backup waits to be sent. */
    static constexpr juce::int64 maxUnsentLogSize = 1024 * 1024;
    static constexpr size_t maxQueuedEntries = 10000;
    static constexpr size_t maxBatchEntries = 64;
    static constexpr juce::int64 maxUploadSize = 18000000;
    static constexpr int maxReplySize = 65536;
    static constexpr const char* logFileName = "log.txt";
    static constexpr const char* backupLogFileName = "log_backup.txt";
    static constexpr const char* crashReportFileName = "crash_report.txt";
    static constexpr const char* crashNoticeFileName = "crash_notice";

private:
    struct QueuedEntry
    {
        LogEntry entry;
        /** Entries dropped right after this one because the queue was full. */
        juce::uint64 numDroppedAfter = 0;
    };

    /** Writes at most maxEntries entries; how many it took off the queue. */
    size_t writeBatch (size_t maxEntries);
    void writeEntry (LogEntry entry, const juce::String& userData);
    static juce::String formatEntry (LogEntry entry, const juce::String& userData);
    void writeLine (const juce::String& line);
    /** Moves the log aside once it is larger than the limit, unless a
        backup waits to be sent and the log is not yet past maxUnsentLogSize.
        True only when it was moved. The file lock must be held.
    */
    bool rotateIfLargerThan (juce::int64 limit);
    bool uploadFile (const juce::File& file, const juce::String& fieldName);
    void showCrashNoticeIfNeeded();
    void cancelUpload();

    std::atomic<bool> uploadRequested { false };
    std::unique_ptr<juce::FileLogger> logger;
    juce::CriticalSection fileLock;
    const Settings settings;
    juce::CriticalSection queueLock;
    std::deque<QueuedEntry> queue;
    // Shared with the alerts it lets through, which may be shown after we have gone.
    const std::shared_ptr<ErrorAlertGate> errorAlerts = std::make_shared<ErrorAlertGate>();
    const juce::File folder;
    const juce::File logFile;
    const juce::File backupLogFile;
    std::optional<juce::URL> uploadAddress;

    // Unsent backups replaced so far, and their bytes; under the file lock.
    juce::int64 numReplacedBackups = 0;
    juce::int64 replacedBackupBytes = 0;

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    bool uploadsCancelled = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyticsManager)
};

} // namespace mxq
