#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <fcntl.h>
 #include <unistd.h>
 #include <execinfo.h>
 #include <csignal>
 #include <cerrno>
 #include <sys/stat.h>
 #define MXQ_CRASH_REPORT_POSIX 1
#else
 #define MXQ_CRASH_REPORT_POSIX 0
#endif

namespace mxq
{

namespace
{
    struct CrashReportTarget
    {
        std::atomic<bool> armed { false };
        char reportPath[4096] {};
        char noticePath[4096] {};
        char header[512] {};
        size_t headerLength = 0;
    };

    // Zero-initialised at load: a signal handler never runs a static's constructor.
    CrashReportTarget crashTarget;

    bool copyPath (char* destination, size_t capacity, const juce::File& file)
    {
        const auto path = file.getFullPathName().toStdString();

        if (path.size() + 1 > capacity)
            return false;

        std::memcpy (destination, path.c_str(), path.size() + 1);
        return true;
    }

   #if MXQ_CRASH_REPORT_POSIX
    // The signals JUCE's crash hook takes over.
    constexpr int crashSignals[] = { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };

    struct InstalledHandlers
    {
        bool installed = false;
        struct sigaction previous[std::size (crashSignals)] {};
        struct sigaction ours[std::size (crashSignals)] {};
    };

    InstalledHandlers& installedHandlers()
    {
        static InstalledHandlers handlers;
        return handlers;
    }

    // The arming thread's own stack for the handlers, while armed.
    std::unique_ptr<AlternateSignalStack>& armingThreadsSignalStack()
    {
        static std::unique_ptr<AlternateSignalStack> stack;
        return stack;
    }

    /** Makes the folders above a file, as mkdir -p would: the folder may
        have been removed while we ran. Safe in a signal handler. */
    void makeParentFolders (const char* filePath)
    {
        char path[sizeof (CrashReportTarget::reportPath)];
        size_t length = 0;

        while (filePath[length] != 0 && length + 1 < sizeof (path))
        {
            path[length] = filePath[length];
            ++length;
        }

        path[length] = 0;

        for (size_t i = 1; i < length; ++i)
        {
            if (path[i] != '/')
                continue;

            path[i] = 0;
            ::mkdir (path, 0755);
            path[i] = '/';
        }
    }

    int openForWriting (const char* path)
    {
        auto fd = ::open (path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (fd < 0 && errno == ENOENT)
        {
            makeParentFolders (path);
            fd = ::open (path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }

        return fd;
    }

    void writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);

            if (written <= 0)
                return;

            data += written;
            size -= (size_t) written;
        }
    }
   #else
    // JUCE's own crash hook forgets the filter it replaces, and a host must
    // get its filter back when the routine goes (the code a filter points
    // into may be unloaded with us): the routine has a filter of its own.
    std::atomic<juce::SystemStats::CrashHandlerFunction> crashHandler { nullptr };

    LONG WINAPI crashFilter (EXCEPTION_POINTERS* pointers)
    {
        if (auto* handler = crashHandler.load())
            handler (pointers);

        return EXCEPTION_EXECUTE_HANDLER;
    }

    struct InstalledFilter
    {
        bool installed = false;
        LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
    };

    InstalledFilter& installedFilter()
    {
        static InstalledFilter filter;
        return filter;
    }
   #endif
}

bool CrashReportRoutine::arm (const juce::File& reportFile, const juce::File& noticeFile, const juce::String& version)
{
    disarm();

    auto header = ("Version:" + version + "\n").toStdString();

    if (header.size() >= sizeof (crashTarget.header))
        header = header.substr (0, sizeof (crashTarget.header) - 2) + "\n";

    if (! copyPath (crashTarget.reportPath, sizeof (crashTarget.reportPath), reportFile)
        || ! copyPath (crashTarget.noticePath, sizeof (crashTarget.noticePath), noticeFile))
        return false;

    std::memcpy (crashTarget.header, header.c_str(), header.size() + 1);
    crashTarget.headerLength = header.size();

   #if MXQ_CRASH_REPORT_POSIX
    // The first backtrace() may load the unwinder, which is not safe inside a
    // signal handler; do it now.
    void* frames[2];
    ::backtrace (frames, 2);

    // A stack overflow leaves no room to run the handler on. This covers
    // the arming thread (the writer thread has one of its own); other
    // threads are covered only if whoever made them gave them one.
    armingThreadsSignalStack() = std::make_unique<AlternateSignalStack>();
   #endif

    crashTarget.armed.store (true);
    return true;
}

void CrashReportRoutine::disarm()
{
    crashTarget.armed.store (false);

   #if MXQ_CRASH_REPORT_POSIX
    armingThreadsSignalStack().reset();
   #endif
}

bool CrashReportRoutine::isArmed()
{
    return crashTarget.armed.load();
}

void CrashReportRoutine::install (juce::SystemStats::CrashHandlerFunction handler)
{
   #if MXQ_CRASH_REPORT_POSIX
    auto& handlers = installedHandlers();

    if (! handlers.installed)
        for (size_t i = 0; i < std::size (crashSignals); ++i)
            ::sigaction (crashSignals[i], nullptr, &handlers.previous[i]);

    juce::SystemStats::setApplicationCrashHandler (handler);

    // JUCE installs its handler for the thread's own stack, which a stack
    // overflow has used up: run it on the alternate stack where there is one.
    for (size_t i = 0; i < std::size (crashSignals); ++i)
    {
        auto& ours = handlers.ours[i];
        ::sigaction (crashSignals[i], nullptr, &ours);
        ours.sa_flags |= SA_ONSTACK;
        ::sigaction (crashSignals[i], &ours, nullptr);
    }

    handlers.installed = true;
   #else
    auto& filter = installedFilter();
    crashHandler.store (handler);
    const auto replaced = ::SetUnhandledExceptionFilter (&crashFilter);

    if (! filter.installed)
        filter.previous = replaced;

    filter.installed = true;
   #endif
}

void CrashReportRoutine::uninstall()
{
   #if MXQ_CRASH_REPORT_POSIX
    auto& handlers = installedHandlers();

    if (! handlers.installed)
        return;

    // A host that put its own handler in after us keeps it.
    for (size_t i = 0; i < std::size (crashSignals); ++i)
    {
        struct sigaction current {};
        ::sigaction (crashSignals[i], nullptr, &current);

        if (current.sa_handler == handlers.ours[i].sa_handler)
            ::sigaction (crashSignals[i], &handlers.previous[i], nullptr);
    }

    handlers.installed = false;
   #else
    auto& filter = installedFilter();

    if (! filter.installed)
        return;

    // A host that put its own filter in after us keeps it. The system offers
    // no way to read the filter without setting one.
    const auto current = ::SetUnhandledExceptionFilter (filter.previous);

    if (current != &crashFilter)
        ::SetUnhandledExceptionFilter (current);

    filter.installed = false;
   #endif
}

void CrashReportRoutine::writeReport()
{
    if (! crashTarget.armed.load())
        return;

   #if MXQ_CRASH_REPORT_POSIX
    // The interrupted code may be about to read errno.
    const auto savedErrno = errno;
    const auto fd = openForWriting (crashTarget.reportPath);

    if (fd >= 0)
    {
        writeAll (fd, crashTarget.header, crashTarget.headerLength);

        void* frames[128];
        const auto numFrames = ::backtrace (frames, (int) std::size (frames));
        ::backtrace_symbols_fd (frames, numFrames, fd);
        ::close (fd);

        const auto noticeFd = openForWriting (crashTarget.noticePath);

        if (noticeFd >= 0)
            ::close (noticeFd);
    }

    errno = savedErrno;
   #else
    // No signal handler here: the platform calls the routine from its
    // unhandled-exception filter.
    const juce::File reportFile (juce::String::fromUTF8 (crashTarget.reportPath));
    const auto text = juce::String::fromUTF8 (crashTarget.header, (int) crashTarget.headerLength)
                        + juce::SystemStats::getStackBacktrace();
    reportFile.replaceWithText (text, false, false, "\n");
    juce::File (juce::String::fromUTF8 (crashTarget.noticePath)).create();
   #endif
}

} // namespace mxq
