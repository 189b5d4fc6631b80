#include <gtest/gtest.h>

#include "ScopedLogService.h"
#include "TempFolder.h"
#include "TestChildProcess.h"

#include <csignal>
#include <cstdlib>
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
