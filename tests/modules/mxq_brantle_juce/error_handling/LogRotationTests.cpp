#include <gtest/gtest.h>

#include "ScopedLogService.h"
#include "TempFolder.h"

using mxq::AnalyticsManager;
using mxq::test::ScopedLogService;

namespace
{

struct RotationCase
{
    const char* name;
    juce::int64 logSize;
    bool backupExists;
    bool rotates;
};

void PrintTo (const RotationCase& c, std::ostream* os) { *os << c.name; }

class LogRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P (LogRotation, MovesTheLogAsideOnlyPastTheLimitAndWithoutABackup)
{
    const auto& c = GetParam();
    ScopedLogService service;
    auto& manager = service.getManager();
    const auto logFile = manager.getLogFile();
    const auto backup = manager.getBackupLogFile();

    mxq::test::writeFileOfSize (logFile, c.logSize);

    if (c.backupExists)
        backup.replaceWithText ("an earlier backup", false, false, "\n");

    manager.timerCallback();

    if (c.rotates)
    {
        EXPECT_EQ (backup.getSize(), c.logSize);
        EXPECT_TRUE (backup.loadFileAsString().containsOnly ("x"));
        // A new log, started with the welcome text.
        EXPECT_TRUE (logFile.loadFileAsString().contains ("Zoli"));
        EXPECT_FALSE (logFile.loadFileAsString().contains ("xxxx"));

        AnalyticsManager::log ("a.cpp", 1, AnalyticsManager::info, "after rotation");
        EXPECT_EQ (service.entries().size(), 1u);
        EXPECT_TRUE (mxq::test::readLogEntries (backup).empty());
    }
    else
    {
        EXPECT_EQ (logFile.getSize(), c.logSize);

        if (c.backupExists)
            EXPECT_EQ (backup.loadFileAsString(), "an earlier backup");
        else
            EXPECT_FALSE (backup.exists());
    }
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, LogRotation, ::testing::Values (
    RotationCase { "exactlyTheLimit",            1024, false, false },
    RotationCase { "oneByteOver",                1025, false, true },
    RotationCase { "oneByteOverWithABackup",     1025, true,  false },
    RotationCase { "farOverWithABackup",       100000, true,  false },
    RotationCase { "empty",                         0, false, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (LogRotationOnce, ASecondRotationWaitsForTheBackupToGo)
{
    ScopedLogService service;
    auto& manager = service.getManager();

    mxq::test::writeFileOfSize (manager.getLogFile(), 2000);
    manager.timerCallback();
    ASSERT_TRUE (manager.getBackupLogFile().exists());

    mxq::test::writeFileOfSize (manager.getLogFile(), 3000, 'y');
    manager.timerCallback();
    EXPECT_EQ (manager.getBackupLogFile().getSize(), 2000);
    EXPECT_EQ (manager.getLogFile().getSize(), 3000);

    manager.getBackupLogFile().deleteFile();
    manager.timerCallback();
    EXPECT_EQ (manager.getBackupLogFile().getSize(), 3000);
}

} // namespace
