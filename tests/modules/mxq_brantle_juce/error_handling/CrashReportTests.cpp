#include <gtest/gtest.h>

#include "ScopedLogService.h"
#include "TempFolder.h"
#include "TestChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using mxq::AnalyticsManager;

namespace
{

// The crash itself happens in a second run of this program, which runs the
// child entry below and finds its folder in this variable.
constexpr const char* crashFolderVariable = "ZOLI_CRASH_REPORT_TEST_FOLDER";

AnalyticsManager::Settings crashSettings (const juce::File& folder,
                                          std::shared_ptr<std::vector<juce::String>> alerts = {})
{
    AnalyticsManager::Settings settings;
    settings.folder = folder;
    settings.version = "9.8.7";
    settings.pluginName = "Zoli";
    settings.alertPresenter = [alerts] (const juce::String& title, const juce::String& text)
    {
        if (alerts != nullptr)
            alerts->push_back (title + "|" + text);
    };
    return settings;
}

/** Starts a service in the folder the parent named, then faults. Returns
    only when the fault did not end the process. */
int faultWithAService (bool installCrashHandler)
{
    const auto* folder = std::getenv (crashFolderVariable);

    if (folder == nullptr)
        return 2;

    auto settings = crashSettings (juce::File (juce::String::fromUTF8 (folder)));
    settings.installCrashHandler = installCrashHandler;
    AnalyticsManager manager (settings);

    volatile int* nowhere = nullptr;
    *nowhere = 1;

    std::puts ("still running after the fault");
    return 1;
}

MXQ_TEST_CHILD_ENTRY (faultWithTheCrashHandlerInstalled)
{
    return faultWithAService (true);
}

TEST (CrashReport, IsWrittenWhenTheProcessFaultsAndAnnouncedAtTheNextStart)
{
    mxq::test::TempFolder temp;
    mxq::test::TestChild child ("faultWithTheCrashHandlerInstalled",
                                { { crashFolderVariable, temp.folder.getFullPathName().toStdString() } });
    ASSERT_TRUE (child.started());
    EXPECT_NE (child.waitForExit (60000), 1) << "still running after the fault";

    const auto report = temp.folder.getChildFile (AnalyticsManager::crashReportFileName);
    ASSERT_TRUE (report.existsAsFile());

    const auto text = report.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Version:9.8.7\n")) << text;
    EXPECT_FALSE (text.contains ("\r"));
    EXPECT_GT (juce::StringArray::fromLines (text.trim()).size(), 2); // the stack follows

    // The next start tells the user, once.
    auto alerts = std::make_shared<std::vector<juce::String>>();

    for (int run = 0; run < 2; ++run)
    {
        AnalyticsManager manager (crashSettings (temp.folder, alerts));
        zoli_test::dispatchPendingMessages();
    }

    ASSERT_EQ (alerts->size(), 1u);
    EXPECT_EQ ((*alerts)[0], "Sorry|Zoli crashed.  Restart it to automatically submit a crash report.  "
                             "If it repeatedly crashes please contact technical support.");
    EXPECT_TRUE (report.existsAsFile()); // kept until it has been sent
}

// Recurses until the stack runs out: frames of a kilobyte, each used after
// the call, so that no compiler turns it into a loop.
volatile bool stopRecursing = false;

int recurseWithoutEnd (int depth)
{
    volatile char frame[1024];
    frame[depth % 1024] = (char) depth;

    if (stopRecursing)
        return 0;

    return recurseWithoutEnd (depth + 1) + frame[depth % 1024];
}

/** Starts a service with the crash handler installed, then overflows the
    stack of this thread, or of one that has an alternate signal stack of
    its own, as the log's writer thread has. */
int overflowAStack (bool onAnotherThread)
{
    const auto* folder = std::getenv (crashFolderVariable);

    if (folder == nullptr)
        return 2;

    auto settings = crashSettings (juce::File (juce::String::fromUTF8 (folder)));
    settings.installCrashHandler = true;
    AnalyticsManager manager (settings);

    if (onAnotherThread)
    {
        std::thread overflowing ([]
        {
            const mxq::AlternateSignalStack signalStack;
            recurseWithoutEnd (0);
        });
        overflowing.join();
    }
    else
    {
        recurseWithoutEnd (0);
    }

    std::puts ("still running after the overflow");
    return 1;
}

MXQ_TEST_CHILD_ENTRY (overflowTheArmingThreadsStack)        { return overflowAStack (false); }
MXQ_TEST_CHILD_ENTRY (overflowAThreadWithItsOwnSignalStack) { return overflowAStack (true); }

class CrashReportOnStackOverflow : public ::testing::TestWithParam<const char*> {};

TEST_P (CrashReportOnStackOverflow, IsWrittenFromTheAlternateStack)
{
    mxq::test::TempFolder temp;
    mxq::test::TestChild child (GetParam(), { { crashFolderVariable, temp.folder.getFullPathName().toStdString() } });
    ASSERT_TRUE (child.started());
    EXPECT_NE (child.waitForExit (60000), 1) << "still running after the overflow";

    const auto report = temp.folder.getChildFile (AnalyticsManager::crashReportFileName);
    ASSERT_TRUE (report.existsAsFile());

    const auto text = report.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Version:9.8.7\n")) << text;
    // The stack walked from the handler back into the recursion: as many
    // frames as the report takes.
    EXPECT_GE (juce::StringArray::fromLines (text.trim()).size(), 100) << text;
    EXPECT_TRUE (temp.folder.getChildFile (AnalyticsManager::crashNoticeFileName).existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (CrashReport, CrashReportOnStackOverflow,
                          ::testing::Values ("overflowTheArmingThreadsStack", "overflowAThreadWithItsOwnSignalStack"),
                          [] (const auto& info) { return std::string (info.param); });

// Only our handler runs on the stack: without it, a host's own stack on the
// thread stays in place.
class CrashReportSignalStack : public ::testing::TestWithParam<bool> {};

TEST_P (CrashReportSignalStack, TheArmingThreadHasAnAlternateSignalStackOnlyWhileAServiceIsActive)
{
    const bool installHandler = GetParam();
    stack_t before {};
    ASSERT_EQ (::sigaltstack (nullptr, &before), 0);

    {
        mxq::test::TempFolder temp;
        auto settings = crashSettings (temp.folder);
        settings.installCrashHandler = installHandler;
        AnalyticsManager manager (settings);

        stack_t during {};
        ASSERT_EQ (::sigaltstack (nullptr, &during), 0);

        if (installHandler)
        {
            EXPECT_EQ (during.ss_flags & SS_DISABLE, 0);
            EXPECT_NE (during.ss_sp, before.ss_sp);
            EXPECT_GE (during.ss_size, mxq::AlternateSignalStack::getUsableSize());
        }
        else
        {
            EXPECT_EQ (during.ss_sp, before.ss_sp);
            EXPECT_EQ (during.ss_size, before.ss_size);
            EXPECT_EQ (during.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
        }
    }

    // What the thread had before (the sanitizers give it one) is back.
    stack_t after {};
    ASSERT_EQ (::sigaltstack (nullptr, &after), 0);
    EXPECT_EQ (after.ss_sp, before.ss_sp);
    EXPECT_EQ (after.ss_size, before.ss_size);
    EXPECT_EQ (after.ss_flags & SS_DISABLE, before.ss_flags & SS_DISABLE);
}

INSTANTIATE_TEST_SUITE_P (CrashReport, CrashReportSignalStack, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "handlerInstalled" : "handlerLeftAlone"); });

TEST (CrashReport, ASecondThreadWaitsForTheReportBeingWrittenAndWritesNone)
{
    using namespace std::chrono_literals;

    mxq::test::TempFolder temp;
    const auto reportPath = temp.folder.getChildFile (AnalyticsManager::crashReportFileName).getFullPathName().toStdString();
    // A pipe holds the first writer in open() until the test reads it.
    ASSERT_EQ (::mkfifo (reportPath.c_str(), 0600), 0);

    AnalyticsManager manager (crashSettings (temp.folder));
    std::atomic<bool> firstDone { false }, secondDone { false };

    std::thread first ([&] { AnalyticsManager::writeCrashReport (nullptr); firstDone = true; });
    std::this_thread::sleep_for (200ms);
    std::thread second ([&] { AnalyticsManager::writeCrashReport (nullptr); secondDone = true; });
    std::this_thread::sleep_for (300ms);

    // Its handler returning now would end the process under the first report.
    EXPECT_FALSE (secondDone.load());

    // Everything either thread writes, until both are done: a second report
    // would follow the first, or run into it.
    std::string written;
    const auto reader = ::open (reportPath.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE (reader, 0);

    for (const auto deadline = std::chrono::steady_clock::now() + 30s; reader >= 0 && std::chrono::steady_clock::now() < deadline;)
    {
        char buffer[4096];
        const auto numRead = ::read (reader, buffer, sizeof (buffer));

        if (numRead > 0)
            written.append (buffer, (size_t) numRead);
        else if (numRead == 0 && firstDone && secondDone)
            break;
        else
            std::this_thread::sleep_for (1ms);
    }

    if (reader >= 0)
        ::close (reader);

    first.join();
    second.join();

    const auto text = juce::String (written);
    EXPECT_TRUE (text.startsWith ("Version:9.8.7\n")) << text;
    EXPECT_EQ (text.indexOf (1, "Version:"), -1) << text;
    EXPECT_TRUE (temp.folder.getChildFile (AnalyticsManager::crashNoticeFileName).existsAsFile());
}

// An application that keeps its own crash hook and writes the report from it.
void applicationsCrashHook (int)
{
    AnalyticsManager::writeCrashReport (nullptr);
    ::_exit (3);
}

MXQ_TEST_CHILD_ENTRY (faultWithTheApplicationsOwnHook)
{
    struct sigaction hook {};
    hook.sa_handler = &applicationsCrashHook;
    ::sigemptyset (&hook.sa_mask);
    ::sigaction (SIGSEGV, &hook, nullptr);

    return faultWithAService (false);
}

TEST (CrashReport, IsWrittenFromTheApplicationsOwnHookWhenTheServiceLeavesTheHookAlone)
{
    mxq::test::TempFolder temp;
    mxq::test::TestChild child ("faultWithTheApplicationsOwnHook",
                                { { crashFolderVariable, temp.folder.getFullPathName().toStdString() } });
    ASSERT_TRUE (child.started());
    EXPECT_EQ (child.waitForExit (60000), 3); // the application's hook ran, not ours

    const auto report = temp.folder.getChildFile (AnalyticsManager::crashReportFileName);
    ASSERT_TRUE (report.existsAsFile());
    EXPECT_TRUE (report.loadFileAsString().startsWith ("Version:9.8.7\n"));
    EXPECT_TRUE (temp.folder.getChildFile (AnalyticsManager::crashNoticeFileName).existsAsFile());
}

class CrashRoutineWithEitherHookOption : public ::testing::TestWithParam<bool> {};

TEST_P (CrashRoutineWithEitherHookOption, WritesWhileAServiceIsActiveAndTakesTheHookOnlyWhenAsked)
{
    const bool installHook = GetParam();
    mxq::test::TempFolder temp;
    const auto report = temp.folder.getChildFile (AnalyticsManager::crashReportFileName);
    const auto notice = temp.folder.getChildFile (AnalyticsManager::crashNoticeFileName);

    struct sigaction before {};
    ::sigaction (SIGSEGV, nullptr, &before);

    {
        auto settings = crashSettings (temp.folder);
        settings.installCrashHandler = installHook;
        AnalyticsManager manager (settings);

        struct sigaction during {};
        ::sigaction (SIGSEGV, nullptr, &during);
        EXPECT_EQ (during.sa_handler != before.sa_handler, installHook);

        AnalyticsManager::writeCrashReport (nullptr);
        EXPECT_TRUE (report.loadFileAsString().startsWith ("Version:9.8.7\n"));
        EXPECT_TRUE (notice.existsAsFile());
    }

    // Gone with the service.
    report.deleteFile();
    notice.deleteFile();
    AnalyticsManager::writeCrashReport (nullptr);
    EXPECT_FALSE (report.exists());
    EXPECT_FALSE (notice.exists());
}

INSTANTIATE_TEST_SUITE_P (CrashReport, CrashRoutineWithEitherHookOption, ::testing::Bool(),
                          [] (const auto& info) { return std::string (info.param ? "hookInstalled" : "hookLeftAlone"); });

void hostsOwnHandler (int) {}

TEST (CrashReport, HandlerGivesTheHostsHandlersBackWhenTheServiceGoes)
{
    struct sigaction original {}, hosts {};
    ::sigaction (SIGSEGV, nullptr, &original);
    hosts.sa_handler = &hostsOwnHandler;
    ::sigemptyset (&hosts.sa_mask);
    ::sigaction (SIGSEGV, &hosts, nullptr);

    mxq::test::TempFolder temp;
    auto settings = crashSettings (temp.folder);
    settings.installCrashHandler = true;

    {
        AnalyticsManager manager (settings);
        struct sigaction during {};
        ::sigaction (SIGSEGV, nullptr, &during);
        EXPECT_NE (during.sa_handler, &hostsOwnHandler);
    }

    struct sigaction after {};
    ::sigaction (SIGSEGV, nullptr, &after);
    EXPECT_EQ (after.sa_handler, &hostsOwnHandler);

    ::sigaction (SIGSEGV, &original, nullptr);
}

} // namespace
