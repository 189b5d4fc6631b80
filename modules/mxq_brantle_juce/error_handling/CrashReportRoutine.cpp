#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <fcntl.h>
 #include <unistd.h>
 #include <execinfo.h>
 #include <csignal>
 #include <cerrno>
 #include <sys/stat.h>
 #include <time.h>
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

    // The stack our handlers run on for the thread that installed them,
    // while they are installed.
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

    /** Makes every missing folder above a path, as the writer does when
        the log folder was removed under a running service: it goes through
        the path in place and allocates nothing, since it runs in the crash
        filter. */
    void makeFoldersAbove (wchar_t* path)
    {
        for (auto* c = path; *c != 0; ++c)
        {
            if ((*c != L'\\' && *c != L'/') || c == path || c[-1] == L':' || c[-1] == L'\\' || c[-1] == L'/')
                continue;

            const auto separator = *c;
            *c = 0;
            ::CreateDirectoryW (path, nullptr);
            *c = separator;
        }
    }

    /** Creates the file, and the folders above it when they have gone. */
    HANDLE createReportFile (wchar_t* path)
    {
        auto file = ::CreateFileW (path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_PATH_NOT_FOUND)
        {
            makeFoldersAbove (path);
            file = ::CreateFileW (path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        }

        return file;
    }

    //==========================================================================
    // The report is written after a fault, when the heap may be broken: the
    // writer allocates nothing and formats into fixed storage. A release has
    // no symbols, so every frame is written as its module and its offset in
    // it, which the map file the release was linked with turns into a name.
    //
    // Every member starts as a constant, so that the writer, a static of the
    // filter, is set up at load: a static set up at its first use takes a
    // process-wide lock, which a crash may find held.
    struct ReportWriter
    {
        HANDLE file = nullptr;
        char line[1024] {};
        size_t used = 0;

        void add (const char* text)
        {
            while (*text != 0 && used < sizeof (line) - 1)
                line[used++] = *text++;
        }

        void addHex (juce::uint64 value)
        {
            char digits[17] {};
            int count = 0;

            do
            {
                digits[count++] = "0123456789abcdef"[value & 15];
                value >>= 4;
            }
            while (value != 0);

            add ("0x");

            while (count > 0 && used < sizeof (line) - 1)
                line[used++] = digits[--count];
        }

        void addDecimal (int value)
        {
            char digits[12] {};
            int count = 0;

            do
            {
                digits[count++] = (char) ('0' + value % 10);
                value /= 10;
            }
            while (value != 0);

            while (count > 0 && used < sizeof (line) - 1)
                line[used++] = digits[--count];
        }

        void flush()
        {
            DWORD written = 0;

            if (used > 0)
                ::WriteFile (file, line, (DWORD) used, &written, nullptr);

            used = 0;
        }

        void addFrame (int index, const void* address)
        {
            static wchar_t modulePath[MAX_PATH + 1];
            static char moduleName[3 * MAX_PATH + 1];

            addDecimal (index);
            add (": ");

            HMODULE module = nullptr;

            if (::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                      static_cast<LPCWSTR> (address), &module)
                 && ::GetModuleFileNameW (module, modulePath, (DWORD) std::size (modulePath)) != 0)
            {
                modulePath[std::size (modulePath) - 1] = 0;
                const wchar_t* name = modulePath;

                for (const wchar_t* c = modulePath; *c != 0; ++c)
                    if (*c == L'\\' || *c == L'/')
                        name = c + 1;

                if (::WideCharToMultiByte (CP_UTF8, 0, name, -1, moduleName, (int) sizeof (moduleName), nullptr, nullptr) == 0)
                    moduleName[0] = 0;

                add (moduleName);
                add ("+");
                addHex ((juce::uint64) (static_cast<const char*> (address) - reinterpret_cast<const char*> (module)));
            }
            else
            {
                addHex ((juce::uint64) (juce::pointer_sized_uint) address);
            }

            add ("\n");
            flush();
        }
    };

    constexpr int maxReportedFrames = 100;

    // The frames from the faulting instruction down, found through the unwind
    // tables that every x64 function but a leaf has.
    int writeFramesFromException (ReportWriter& writer, EXCEPTION_POINTERS& pointers)
    {
        int count = 0;

       #if defined (_M_X64) || defined (__x86_64__)
        static CONTEXT context;
        context = *pointers.ContextRecord;

        // The thread's stack as its block records it (the call that reads the
        // limits needs Windows 8); every frame below the filter lies within.
        // GCC takes mingw's read of the block through the segment register
        // for an access to an empty array.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Warray-bounds")
        const auto* threadBlock = reinterpret_cast<const NT_TIB*> (::NtCurrentTeb());
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        const auto stackLow = (DWORD64) threadBlock->StackLimit;
        const auto stackHigh = (DWORD64) threadBlock->StackBase;

        while (count < maxReportedFrames)
        {
            writer.addFrame (count++, reinterpret_cast<const void*> (context.Rip));

            DWORD64 imageBase = 0;

            if (auto* function = ::RtlLookupFunctionEntry (context.Rip, &imageBase, nullptr))
            {
                void* handlerData = nullptr;
                DWORD64 establisherFrame = 0;
                ::RtlVirtualUnwind (UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context,
                                    &handlerData, &establisherFrame, nullptr);
            }
            else
            {
                // A leaf, or no code at all: the return address is on top of the stack.
                if (context.Rsp < stackLow || context.Rsp + sizeof (DWORD64) > stackHigh)
                    break;

                context.Rip = *reinterpret_cast<const DWORD64*> (context.Rsp);
                context.Rsp += sizeof (DWORD64);
            }

            if (context.Rip == 0 || context.Rsp < stackLow || context.Rsp >= stackHigh)
                break;
        }
       #else
        // Without unwind tables, only the faulting instruction is certain;
        // the caller adds the filter's own stack below it.
        writer.addFrame (count++, reinterpret_cast<const void*> (pointers.ContextRecord->Eip));
       #endif

        return count;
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

    // A stack overflow leaves no room to run the handler on. This covers
    // the installing thread (the writer thread has one of its own); other
    // threads are covered only if whoever made them gave them one. Only our
    // handler runs on it, so without ours a host's own stack stays in place.
    if (armingThreadsSignalStack() == nullptr)
        armingThreadsSignalStack() = std::make_unique<AlternateSignalStack>();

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

    armingThreadsSignalStack().reset();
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

void CrashReportRoutine::writeReport ([[maybe_unused]] void* platformCrashInfo)
{
    if (! crashTarget.armed.load())
        return;

   #if MXQ_CRASH_REPORT_POSIX
    // Two threads that fault at once: one report. The second waits for it,
    // since the process ends once its handler returns, and would cut the
    // first one's report short; only so long, in case the first is stuck.
    static std::atomic<bool> writing { false };

    if (writing.exchange (true))
    {
        const timespec step { 0, 10 * 1000 * 1000 };

        for (int i = 0; i < 1000 && writing.load(); ++i)
            ::nanosleep (&step, nullptr);

        return;
    }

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
    writing.store (false);
   #else
    // Two threads that fault at once: one report. The second waits for it,
    // since the process ends once the filter returns, and would cut the
    // first one's report short; only so long, in case the first is stuck,
    // and not at all if the writing thread itself faulted in the writer.
    static std::atomic<DWORD> writingThread { 0 };
    const auto thisThread = ::GetCurrentThreadId();
    DWORD otherWriter = 0;

    if (! writingThread.compare_exchange_strong (otherWriter, thisThread))
    {
        for (int i = 0; i < 1000 && otherWriter != thisThread && writingThread.load() != 0; ++i)
            ::Sleep (10);

        return;
    }

    static wchar_t path[std::size (crashTarget.reportPath)];
    static ReportWriter writer;

    if (::MultiByteToWideChar (CP_UTF8, 0, crashTarget.reportPath, -1, path, (int) std::size (path)) != 0)
    {
        writer.file = createReportFile (path);

        if (writer.file != INVALID_HANDLE_VALUE)
        {
            writer.add (crashTarget.header);
            writer.flush();

            int numFrames = 0;

            // From the routine's filter (or JUCE's), the exception: the
            // stack starts at the instruction that faulted rather than inside
            // the filter.
            if (auto* pointers = static_cast<EXCEPTION_POINTERS*> (platformCrashInfo);
                pointers != nullptr && pointers->ContextRecord != nullptr)
            {
                if (pointers->ExceptionRecord != nullptr)
                {
                    writer.add ("Exception ");
                    writer.addHex (pointers->ExceptionRecord->ExceptionCode);
                    writer.add ("\n");
                    writer.flush();
                }

                numFrames = writeFramesFromException (writer, *pointers);
            }

            // Otherwise (an application's own hook calls us) the stack of the
            // calling thread, from our caller.
            if (numFrames <= 1)
            {
                void* frames[62];
                const auto captured = ::RtlCaptureStackBackTrace (1, (DWORD) std::size (frames), frames, nullptr);

                for (USHORT i = 0; i < captured; ++i)
                    writer.addFrame (numFrames++, frames[i]);
            }

            ::CloseHandle (writer.file);
            writer.file = nullptr;
        }
    }

    if (::MultiByteToWideChar (CP_UTF8, 0, crashTarget.noticePath, -1, path, (int) std::size (path)) != 0)
    {
        const auto notice = createReportFile (path);

        if (notice != INVALID_HANDLE_VALUE)
            ::CloseHandle (notice);
    }

    writingThread.store (0);
   #endif
}

} // namespace mxq
