namespace mxq
{

namespace
{
    // Guards the active manager: log() may run on any thread while the
    // manager is being destroyed on another.
    juce::CriticalSection& activeInstanceLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    AnalyticsManager* activeInstance = nullptr;

    using AlertPresenter = std::function<void (const juce::String&, const juce::String&)>;

    /** With a gate, the alert holds it until it is shown, and shows the
        count of the errors the gate turned away meanwhile.
    */
    void postAlert (AlertPresenter presenter, const juce::String& title, const juce::String& text,
                    std::function<void (const juce::String&)> fallback,
                    std::shared_ptr<ErrorAlertGate> gate = {})
    {
        // Never create the message manager here: on a worker thread that
        // would make that thread the message thread.
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        {
            const bool posted = mm->callAsync ([presenter = std::move (presenter), fallback = std::move (fallback),
                                                title, text, gate]
            {
                const auto shown = gate != nullptr ? gate->finish (text) : text;

                if (presenter)
                    presenter (title, shown);
                else
                    fallback (shown);
            });

            if (posted)
                return;
        }

        if (gate != nullptr)
            gate->finish (text);
    }

    LogEntry makeNote (int sourceLine, const juce::String& message)
    {
        LogEntry note;
        note.sourceFile = __FILE__;
        note.sourceLine = sourceLine;
        note.criticality = AnalyticsManager::warning;
        note.message = message;
        return note;
    }

    LogEntry makeDroppedEntriesNote (juce::uint64 numDropped)
    {
        return makeNote (__LINE__, juce::String (numDropped) + " log entries were dropped here: they came faster than they could be written.");
    }

    // JUCE opens libcurl only when the first request is made, and dereferences
    // a null table if it cannot: find out first, and send nothing without it.
    bool canMakeRequests()
    {
       #if JUCE_LINUX && JUCE_USE_CURL && JUCE_LOAD_CURL_SYMBOLS_LAZILY
        static const bool available = []
        {
            for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
            {
                juce::DynamicLibrary library;

                if (! library.open (name))
                    continue;

                for (auto* symbol : { "curl_easy_init", "curl_easy_setopt", "curl_easy_cleanup", "curl_easy_getinfo",
                                      "curl_multi_add_handle", "curl_multi_cleanup", "curl_multi_fdset",
                                      "curl_multi_info_read", "curl_multi_init", "curl_multi_perform",
                                      "curl_multi_remove_handle", "curl_multi_timeout", "curl_slist_append",
                                      "curl_slist_free_all", "curl_version_info" })
                    if (library.getFunction (symbol) == nullptr)
                        return false;

                return true;
            }

            return false;
        }();

        return available;
       #else
        return true;
       #endif
    }

    void showCrashNoticeBox (const juce::String& text)
    {
        juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Sorry", text);
    }
}

//==============================================================================
AnalyticsManager::AnalyticsManager (Settings settingsToUse)
    : juce::Thread ("Log writer"),
      settings (std::move (settingsToUse)),
      folder (settings.folder),
      logFile (folder.getChildFile (logFileName)),
      backupLogFile (folder.getChildFile (backupLogFileName))
{
    if (isAllowedEndpoint (settings.endpoint))
    {
        if (canMakeRequests())
            uploadAddress = juce::URL (settings.endpoint);
    }
    else
        jassert (settings.endpoint.isEmpty()); // only https (or http to 127.0.0.1) is ever used

    // Without a folder there is nowhere to write: such a manager stays
    // inactive rather than queue entries for ever.
    const bool hasFolder = folder != juce::File();
    jassert (hasFolder);

    if (hasFolder)
    {
        folder.createDirectory();
        createLogger();
    }
    else
    {
        uploadAddress.reset();
    }

    bool becameActive = false;

    if (hasFolder)
    {
        const juce::ScopedLock sl (activeInstanceLock());

        // One manager per process: a second one does not take the first one's place.
        jassert (activeInstance == nullptr);

        if (activeInstance == nullptr)
        {
            activeInstance = this;
            becameActive = true;
        }
    }

    if (becameActive)
    {
        // Armed whenever we are active: an application that keeps its own
        // crash hook calls the routine from there.
        const bool armed = CrashReportRoutine::arm (getCrashReportFile(), folder.getChildFile (crashNoticeFileName),
                                                    settings.version);

        if (armed && settings.installCrashHandler)
            CrashReportRoutine::install (&AnalyticsManager::writeCrashReport);

        showCrashNoticeIfNeeded();
    }

    uploadRequested = settings.uploadAtStart && isUploadEnabled();
    startThread();
    startTimer (juce::jmax (1, settings.rotationCheckIntervalMs));
}

AnalyticsManager::~AnalyticsManager()
{
    {
        const juce::ScopedLock sl (activeInstanceLock());

        if (activeInstance == this)
        {
            activeInstance = nullptr;
            CrashReportRoutine::disarm();
            CrashReportRoutine::uninstall();
        }
    }

    stopTimer();

    // An upload waiting on a silent server must not hold up the writer's exit.
    cancelUpload();
    stopThread (10000);

    // What was logged just before we went is written rather than lost.
    writeQueuedEntries();
}

AnalyticsManager* AnalyticsManager::getActiveInstance()
{
    const juce::ScopedLock sl (activeInstanceLock());
    return activeInstance;
}

bool AnalyticsManager::isActive() const
{
    return getActiveInstance() == this;
}

//==============================================================================
void AnalyticsManager::log (const juce::String& sourceFile, int sourceLine, int level, const juce::String& message)
{
    AlertPresenter presenter;
    std::shared_ptr<ErrorAlertGate> alertGate;

    {
        const juce::ScopedLock sl (activeInstanceLock());

        if (activeInstance == nullptr)
            return;

        LogEntry entry;
        entry.sourceLine = sourceLine;
        entry.sourceFile = sourceFile;
        entry.criticality = level;
        entry.message = message;
        activeInstance->enqueueEntry (entry);

        if (level == error && activeInstance->errorAlerts->tryToStart())
        {
            presenter = activeInstance->settings.alertPresenter;
            alertGate = activeInstance->errorAlerts;
        }
    }

    if (alertGate != nullptr)
        postAlert (std::move (presenter), "Error", message, &AnalyticsManager::showErrorAlert, std::move (alertGate));
}

juce::String AnalyticsManager::getLevelName (int level)
{
    switch (level)
    {
        case error:     return "ERROR";
        case warning:   return "WARNING";
        case info:      return "INFO";
        case analytics: return "ANALYTICS";
        default:        return {};
    }
}

void AnalyticsManager::showErrorAlert (const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error", message, {});
}

void AnalyticsManager::writeCrashReport (void* platformCrashInfo)
{
    CrashReportRoutine::writeReport (platformCrashInfo);
}

juce::String AnalyticsManager::getCrashNoticeText() const
{
    return settings.pluginName
            + " crashed.  Restart it to automatically submit a crash report.  If it repeatedly crashes please contact technical support.";
}

void AnalyticsManager::showCrashNoticeIfNeeded()
{
    const auto notice = folder.getChildFile (crashNoticeFileName);

    if (notice.existsAsFile() && notice.deleteFile())
        postAlert (settings.alertPresenter, "Sorry", getCrashNoticeText(), &showCrashNoticeBox);
}

//==============================================================================
void AnalyticsManager::enqueueEntry (const LogEntry& entry)
{
    const juce::ScopedLock sl (queueLock);

    if (queue.size() >= maxQueuedEntries)
    {
        // The newest waiting entry marks the gap, so the note lands where the
        // entries went missing. The writer was woken when it was queued.
        if (! queue.empty())
            ++queue.back().numDroppedAfter;

        return;
    }

    queue.push_back ({ entry });
    notify();
}

size_t AnalyticsManager::getNumQueuedEntries() const
{
    const juce::ScopedLock sl (queueLock);
    return queue.size();
}

int AnalyticsManager::getNumWaitingAlerts() const
{
    return errorAlerts->getNumWaiting();
}

void AnalyticsManager::createLogger()
{
    const juce::ScopedLock sl (fileLock);

    // A maximum initial size of 0 would delete the log; -1 keeps it whole.
    logger = std::make_unique<juce::FileLogger> (logFile, settings.pluginName, -1);
}

void AnalyticsManager::writeQueuedEntries()
{
    // Only what is queued now: callers that log faster than we write would
    // otherwise keep this going for ever. The writer thread takes entries
    // off the queue only under the files' lock, so once a batch here has
    // had the lock, whatever it took before is in the log too.
    auto left = getNumQueuedEntries();

    do
    {
        const auto taken = writeBatch (juce::jmin (left, maxBatchEntries));

        if (taken == 0)
            return;

        left -= juce::jmin (left, taken);
    }
    while (left > 0);
}

size_t AnalyticsManager::writeBatch (size_t maxEntries)
{
    const juce::ScopedLock fileScope (fileLock);

    if (logger == nullptr)
        return 0;

    const auto userData = settings.userData;
    size_t taken = 0;

    while (taken < maxEntries)
    {
        QueuedEntry next;

        {
            const juce::ScopedLock queueScope (queueLock);

            if (queue.empty())
                break;

            next = std::move (queue.front());
            queue.pop_front();
        }

        ++taken;
        writeEntry (std::move (next.entry), userData);

        if (next.numDroppedAfter > 0)
            writeEntry (makeDroppedEntriesNote (next.numDroppedAfter), userData);

        // Checked after every entry, so the log never gets far past the
        // limit; the batch ends there, so that an upload the move asked for
        // goes before more is written.
        if (rotateIfLargerThan (juce::jmax (rotationSize, settings.writerRotationSize)))
            break;
    }

    return taken;
}

void AnalyticsManager::writeEntry (LogEntry entry, const juce::String& userData)
{
    if (entry.message.isEmpty())
        return;

    writeLine (formatEntry (std::move (entry), userData));
}

juce::String AnalyticsManager::formatEntry (LogEntry entry, const juce::String& userData)
{
    entry.userData = userData;
    entry.timestamp = juce::Time::getCurrentTime().toISO8601 (true);
    return entry.toString();
}

void AnalyticsManager::writeLine (const juce::String& line)
{
    logger->logMessage (line);

    if (logFile.existsAsFile())
        return;

    // The folder was removed under us, and the logger writes nothing
    // without it, silently: make it again, so that neither this entry, nor
    // the ones after it, nor a crash report are lost.
    folder.createDirectory();
    createLogger();
    logger->logMessage (formatEntry (makeNote (__LINE__, "The log folder had gone and was made again; "
                                                         "entries written just before may be missing."),
                                     settings.userData));
    logger->logMessage (line);
}

bool AnalyticsManager::rotateIfLargerThan (juce::int64 limit)
{
    if (logger == nullptr)
        return false; // no folder: nothing of ours to move

    const auto logSize = logFile.getSize();

    if (logSize <= limit)
        return false;

    // A backup goes only once it has been sent. With nowhere to send it, it
    // would stay for ever and hold the log back from rotating: replace it.
    // With a server that does not take it, the log waits for it only so
    // long, or a server down for weeks would fill the disk.
    juce::int64 unsentBackupSize = 0;

    if (isUploadEnabled() && backupLogFile.exists())
    {
        if (logSize <= juce::jmax (maxUnsentLogSize, limit))
            return false;

        unsentBackupSize = juce::jmax ((juce::int64) 1, backupLogFile.getSize());
    }

    // The logger keeps no file open between messages: the log can be moved
    // under it. If it cannot be moved, the same log goes on, with no new
    // logger (each starts with a banner) and nothing new to send.
    if (! logFile.moveFileTo (backupLogFile))
        return false;

    createLogger();

    if (unsentBackupSize > 0)
    {
        ++numReplacedBackups;
        replacedBackupBytes += unsentBackupSize;

        writeEntry (makeNote (__LINE__, "A log backup of " + juce::String (unsentBackupSize)
                                            + " bytes could not be sent and was replaced by a newer one ("
                                            + juce::String (numReplacedBackups) + " replaced unsent so far, "
                                            + juce::String (replacedBackupBytes) + " bytes in all)."),
                    settings.userData);
    }

    requestUpload();
    return true;
}

void AnalyticsManager::run()
{
    // A stack overflow on this thread still leaves room for the crash report.
    const AlternateSignalStack signalStack;

    do
    {
        if (uploadRequested.exchange (false))
            uploadCrashReport();

        // One batch at a time: an upload asked for meanwhile goes between
        // batches, and the wait comes only once the queue is empty. With
        // nothing queued the files are left alone, so that the timer always
        // finds them free while the service is idle.
        if (getNumQueuedEntries() == 0 || writeBatch (maxBatchEntries) == 0 || getNumQueuedEntries() == 0)
            wait (500);
    }
    while (! threadShouldExit());
}

void AnalyticsManager::timerCallback()
{
    // The message thread never waits for the writer: while it is in the
    // middle of a batch, the next tick tries again. Should the log grow far
    // meanwhile, the writer moves it aside itself.
    const juce::CriticalSection::ScopedTryLockType sl (fileLock);

    if (sl.isLocked())
        rotateIfLargerThan (rotationSize);
}

void AnalyticsManager::requestUpload()
{
    uploadRequested = true;
    notify();
}

//==============================================================================
bool AnalyticsManager::isAllowedEndpoint (const juce::String& address)
{
    const auto schemeEnd = address.indexOf ("://");

    if (schemeEnd <= 0 || address.containsAnyOf (" \t\r\n\\"))
        return false;

    const auto scheme = address.substring (0, schemeEnd).toLowerCase();
    const auto rest = address.substring (schemeEnd + 3);
    const auto authority = rest.upToFirstOccurrenceOf ("/", false, false)
                               .upToFirstOccurrenceOf ("?", false, false)
                               .upToFirstOccurrenceOf ("#", false, false);

    // No user part: "http://127.0.0.1:80@elsewhere/" goes elsewhere.
    if (authority.isEmpty() || authority.containsChar ('@'))
        return false;

    if (scheme == "https")
        return true;

    if (scheme == "http")
    {
        const auto host = authority.upToFirstOccurrenceOf (":", false, false);
        const auto port = authority.fromFirstOccurrenceOf (":", false, false);

        return host == "127.0.0.1"
                && (! authority.containsChar (':') || (port.isNotEmpty() && port.containsOnly ("0123456789")));
    }

    return false;
}

void AnalyticsManager::uploadCrashReport()
{
    if (! isUploadEnabled())
        return;

    const std::pair<juce::File, const char*> files[] = {
        { getCrashReportFile(), "crash_report_file" },
        { backupLogFile,        "log_file" }
    };

    for (const auto& [file, fieldName] : files)
    {
        if (threadShouldExit())
            return;

        juce::int64 size = 0;
        juce::Time modified;

        {
            // The log may be moved onto the backup at any moment.
            const juce::ScopedLock sl (fileLock);
            size = file.getSize();
            modified = file.getLastModificationTime();

            if (size > maxUploadSize)
            {
                file.moveFileTo (file.withFileExtension (".large"));
                continue;
            }
        }

        if (size > 0 && uploadFile (file, fieldName))
        {
            // A backup replaced while it was being sent is another one, not sent yet.
            const juce::ScopedLock sl (fileLock);

            if (file.getSize() == size && file.getLastModificationTime() == modified)
                file.deleteFile();
        }
    }
}

bool AnalyticsManager::uploadFile (const juce::File& file, const juce::String& fieldName)
{
    const auto request = uploadAddress->withParameter ("version", settings.version)
                                       .withParameter ("plugin", settings.pluginName)
                                       .withParameter ("userdata", settings.userData)
                                       .withFileToUpload (fieldName, file, "text/plain");

    // The fields travel in the POST body as a multipart form, never in the address.
    juce::WebInputStream stream (request, true);
    stream.withConnectionTimeout (settings.uploadTimeoutMs);
    // A redirect could lead anywhere, over any scheme.
    stream.withNumRedirectsToFollow (0);

    {
        const juce::ScopedLock sl (streamLock);

        if (uploadsCancelled)
            return false;

        activeStream = &stream;
    }

    bool accepted = false;

    if (stream.connect (nullptr) && stream.getStatusCode() == 200)
    {
        juce::MemoryOutputStream reply;
        char buffer[4096];

        while (reply.getDataSize() < (size_t) maxReplySize && ! stream.isExhausted())
        {
            const auto wanted = (int) juce::jmin ((size_t) sizeof (buffer), (size_t) maxReplySize - reply.getDataSize());
            const auto numRead = stream.read (buffer, wanted);

            if (numRead <= 0)
                break;

            reply.write (buffer, (size_t) numRead);
        }

        // Look for the bytes themselves: the reply is not ours, and need not
        // be valid text.
        static constexpr char token[] = "Status=Ok";
        const auto* begin = static_cast<const char*> (reply.getData());
        const auto* end = begin + reply.getDataSize();
        accepted = std::search (begin, end, token, token + sizeof (token) - 1) != end;
    }

    const juce::ScopedLock sl (streamLock);
    activeStream = nullptr;
    return accepted && ! uploadsCancelled;
}

void AnalyticsManager::cancelUpload()
{
    const juce::ScopedLock sl (streamLock);
    uploadsCancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}

} // namespace mxq
