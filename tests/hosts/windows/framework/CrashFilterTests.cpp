// The crash routine's unhandled-exception filter: it reaches the routine's
// handler while installed, and the host's filter is back once it goes.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include "ChildProcesses.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    using Filter = LPTOP_LEVEL_EXCEPTION_FILTER;

    LONG WINAPI hostFilter (EXCEPTION_POINTERS*)      { return EXCEPTION_CONTINUE_SEARCH; }
    LONG WINAPI laterHostFilter (EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

    std::atomic<void*> handledCrash { nullptr };
    void recordCrash (void* info) { handledCrash = info; }

    // Reading the filter means setting one.
    Filter currentFilter()
    {
        const auto filter = ::SetUnhandledExceptionFilter (nullptr);
        ::SetUnhandledExceptionFilter (filter);
        return filter;
    }

    /** The process's filter as it was before the test, whatever the test did. */
    struct FilterRestorer
    {
        ~FilterRestorer()
        {
            mxq::CrashReportRoutine::uninstall();
            ::SetUnhandledExceptionFilter (saved);
        }

        const Filter saved = currentFilter();
    };
}

TEST (WindowsCrashFilter, TheInstalledFilterCallsTheHandlerAndEndsTheProcess)
{
    const FilterRestorer restorer;
    ::SetUnhandledExceptionFilter (&hostFilter);
    mxq::CrashReportRoutine::install (&recordCrash);

    const auto installed = currentFilter();
    ASSERT_NE (installed, nullptr);
    ASSERT_NE (installed, &hostFilter);

    EXCEPTION_POINTERS crash {};
    handledCrash = nullptr;
    EXPECT_EQ (installed (&crash), EXCEPTION_EXECUTE_HANDLER);
    EXPECT_EQ (handledCrash.load(), &crash);
}

TEST (WindowsCrashFilter, UninstallPutsBackTheFilterThatInstallReplaced)
{
    struct Case
    {
        const char* what;
        Filter before;
        int installs;
        Filter setByHostAfterInstall;   // nullptr: none
        Filter expected;
    };

    const Case cases[] = {
        { "a host's filter",                     &hostFilter, 1, nullptr,          &hostFilter },
        { "no filter before",                    nullptr,     1, nullptr,          nullptr },
        { "installed twice",                     &hostFilter, 2, nullptr,          &hostFilter },
        { "never installed",                     &hostFilter, 0, nullptr,          &hostFilter },
        { "a host's filter set after ours stays", &hostFilter, 1, &laterHostFilter, &laterHostFilter },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const FilterRestorer restorer;

        ::SetUnhandledExceptionFilter (c.before);

        for (int i = 0; i < c.installs; ++i)
            mxq::CrashReportRoutine::install (&recordCrash);

        if (c.setByHostAfterInstall != nullptr)
            ::SetUnhandledExceptionFilter (c.setByHostAfterInstall);

        mxq::CrashReportRoutine::uninstall();
        EXPECT_EQ (currentFilter(), c.expected);
    }
}

//==============================================================================
// A real crash in a child: with the routine installed it reaches the routine;
// once the routine is uninstalled it reaches the host's filter.
namespace
{
    constexpr int exitFromHostFilter = 71, exitFromRoutine = 72;

    LONG WINAPI exitingHostFilter (EXCEPTION_POINTERS*)
    {
        ::ExitProcess (exitFromHostFilter);
    }

    void exitingHandler (void*)
    {
        ::ExitProcess (exitFromRoutine);
    }

    // Through a pointer the compiler cannot see is null, so that the
    // write really faults.
    volatile int* volatile nowhere = nullptr;

    void crash()
    {
        *nowhere = 1;
    }
}

// Argument: "uninstall" to uninstall the routine before the crash.
WINDOWS_TEST_CHILD_ENTRY (crashWithRoutine)
{
    ::SetUnhandledExceptionFilter (&exitingHostFilter);
    mxq::CrashReportRoutine::install (&exitingHandler);

    if (arguments.contains ("uninstall"))
        mxq::CrashReportRoutine::uninstall();

    crash();
    return 0;
}

TEST (WindowsCrashFilter, ARealCrashReachesTheRoutineOnlyWhileItIsInstalled)
{
    struct Case
    {
        const char* argument;
        juce::uint32 expectedExit;
    };

    for (const auto& c : { Case { "keep", exitFromRoutine }, Case { "uninstall", exitFromHostFilter } })
    {
        SCOPED_TRACE (c.argument);
        const auto child = windows_test::startChild ("crashWithRoutine", { c.argument });
        ASSERT_NE (child, nullptr);

        const auto output = child->readAllProcessOutput();
        ASSERT_TRUE (child->waitForProcessToFinish (60000));
        EXPECT_EQ (child->getExitCode(), c.expectedExit) << output;
    }
}
