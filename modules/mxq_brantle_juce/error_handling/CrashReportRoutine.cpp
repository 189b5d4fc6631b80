#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <fcntl.h>
 #include <unistd.h>
 #include <execinfo.h>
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
   #endif

    crashTarget.armed.store (true);
    return true;
}

void CrashReportRoutine::disarm()
{
    crashTarget.armed.store (false);
}

bool CrashReportRoutine::isArmed()
{
    return crashTarget.armed.load();
}

void CrashReportRoutine::writeReport()
{
    if (! crashTarget.armed.load())
        return;

   #if MXQ_CRASH_REPORT_POSIX
    const auto fd = ::open (crashTarget.reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd < 0)
        return;

    writeAll (fd, crashTarget.header, crashTarget.headerLength);

    void* frames[128];
    const auto numFrames = ::backtrace (frames, (int) std::size (frames));
    ::backtrace_symbols_fd (frames, numFrames, fd);
    ::close (fd);

    const auto noticeFd = ::open (crashTarget.noticePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (noticeFd >= 0)
        ::close (noticeFd);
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
