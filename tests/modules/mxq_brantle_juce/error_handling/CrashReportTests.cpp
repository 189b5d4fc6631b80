#include <gtest/gtest.h>

#include "ScopedLogService.h"
#include "TempFolder.h"

#include <cstdlib>

using mxq::AnalyticsManager;

namespace
{

// The crash itself happens in a second run of this program, which runs only
// the test below and finds its folder in this variable.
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

TEST (CrashReportChild, FaultsWithTheHandlerInstalled)
{
    const auto* folder = std::getenv (crashFolderVariable);

    if (folder == nullptr)
        GTEST_SKIP() << "runs only inside CrashReport.IsWrittenWhenTheProcessFaults";

    auto settings = crashSettings (juce::File (juce::String::fromUTF8 (folder)));
    settings.installCrashHandler = true;
    AnalyticsManager manager (settings);

    volatile int* nowhere = nullptr;
    *nowhere = 1;

    FAIL() << "still running after the fault";
}

TEST (CrashReport, IsWrittenWhenTheProcessFaultsAndAnnouncedAtTheNextStart)
{
    mxq::test::TempFolder temp;
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    ::setenv (crashFolderVariable, temp.folder.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    const auto started = child.start (juce::StringArray { program.getFullPathName(),
                                                          "--gtest_filter=CrashReportChild.*" });
    ::unsetenv (crashFolderVariable);
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));

    const auto report = temp.folder.getChildFile (AnalyticsManager::crashReportFileName);
    ASSERT_TRUE (report.existsAsFile()) << output;

    const auto text = report.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Version:9.8.7\n")) << text;
    EXPECT_FALSE (text.contains ("\r"));
    EXPECT_GT (juce::StringArray::fromLines (text.trim()).size(), 2); // the stack follows
    EXPECT_FALSE (output.contains ("still running after the fault"));

    // The next start tells the user, once.
    auto alerts = std::make_shared<std::vector<juce::String>>();

    for (int run = 0; run < 2; ++run)
    {
        AnalyticsManager manager (crashSettings (temp.folder, alerts));
        mxq::test::pumpMessages();
    }

    ASSERT_EQ (alerts->size(), 1u);
    EXPECT_EQ ((*alerts)[0], "Sorry|Zoli crashed.  Restart it to automatically submit a crash report.  "
                             "If it repeatedly crashes please contact technical support.");
    EXPECT_TRUE (report.existsAsFile()); // kept until it has been sent
}

TEST (CrashReport, RoutineDoesNothingWithoutAService)
{
    mxq::test::TempFolder temp;

    {
        auto settings = crashSettings (temp.folder);
        settings.installCrashHandler = false;
        AnalyticsManager manager (settings);
        AnalyticsManager::writeCrashReport (nullptr); // not installed: not armed
    }

    AnalyticsManager::writeCrashReport (nullptr);
    EXPECT_FALSE (temp.folder.getChildFile (AnalyticsManager::crashReportFileName).exists());
}

} // namespace
