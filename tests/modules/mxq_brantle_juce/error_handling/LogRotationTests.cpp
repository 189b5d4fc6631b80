#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "ScopedLogService.h"
#include "TempFolder.h"

using mxq::AnalyticsManager;
using mxq::test::LocalHttpServer;
using mxq::test::ScopedLogService;

namespace
{

/** A service with uploads on or off. With uploads on, reports go to a local
    server that turns every one down, so a backup stays until the test
    removes it.
*/
class RotatingService
{
public:
    explicit RotatingService (bool uploads) : service (settingsFor (uploads, server))
    {
        server.setReply (503, "busy");
    }

    LocalHttpServer server;
    ScopedLogService service;
    AnalyticsManager& manager = service.getManager();

private:
    static AnalyticsManager::Settings settingsFor (bool uploads, const LocalHttpServer& server)
    {
        auto settings = ScopedLogService::defaultSettings();

        if (uploads)
        {
            settings.endpoint = server.getAddress ("/report");
            settings.uploadAtStart = false;
        }

        return settings;
    }
};

struct RotationCase
{
    const char* name;
    juce::int64 logSize;
    bool backupExists;
    bool uploads;
    bool rotates;
    bool replacesABackupToSend = false;
};

void PrintTo (const RotationCase& c, std::ostream* os) { *os << c.name; }

class LogRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P (LogRotation, MovesTheLogAsidePastTheLimitUnlessABackupAwaitsUpload)
{
    const auto& c = GetParam();
    RotatingService rotating (c.uploads);
    ASSERT_TRUE (rotating.server.isListening());
    auto& manager = rotating.manager;
    ASSERT_EQ (manager.isUploadEnabled(), c.uploads);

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
        EXPECT_EQ (rotating.service.entriesAt ("INFO").size(), 1u);
        EXPECT_TRUE (mxq::test::readLogEntries (backup).empty());

        // The backup that waited to be sent is lost: the new log says so.
        const auto notes = rotating.service.entriesAt ("WARNING");
        ASSERT_EQ (notes.size(), c.replacesABackupToSend ? 1u : 0u);

        if (c.replacesABackupToSend)
        {
            EXPECT_TRUE (notes[0].message.startsWith ("A log backup of 17 bytes could not be sent and was replaced"))
                << notes[0].message;
        }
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
    RotationCase { "exactlyTheLimit",                       1024, false, false, false },
    RotationCase { "oneByteOver",                           1025, false, false, true },
    RotationCase { "oneByteOverWithUploads",                1025, false, true,  true },
    RotationCase { "oneByteOverWithABackupToSend",          1025, true,  true,  false },
    RotationCase { "farOverWithABackupToSend",            100000, true,  true,  false },
    RotationCase { "atTheUnsentLimitWithABackupToSend",   AnalyticsManager::maxUnsentLogSize,     true, true, false },
    RotationCase { "pastTheUnsentLimitReplacingABackupToSend", AnalyticsManager::maxUnsentLogSize + 1, true, true, true, true },
    RotationCase { "oneByteOverReplacingAnUnsendableBackup", 1025, true,  false, true },
    RotationCase { "farOverReplacingAnUnsendableBackup",  100000, true,  false, true },
    RotationCase { "empty",                                    0, false, false, false }),
    [] (const auto& info) { return std::string (info.param.name); });

struct BlockedRotationCase
{
    const char* name;
    juce::int64 logSize;
    bool uploads;
};

void PrintTo (const BlockedRotationCase& c, std::ostream* os) { *os << c.name; }

class LogRotationBlocked : public ::testing::TestWithParam<BlockedRotationCase> {};

// A folder that is not empty at the backup's name: the log cannot be moved.
TEST_P (LogRotationBlocked, KeepsWritingTheSameLogAndAsksForNoUpload)
{
    const auto& c = GetParam();
    RotatingService rotating (c.uploads);
    ASSERT_TRUE (rotating.server.isListening());
    auto& manager = rotating.manager;
    ASSERT_EQ (manager.isUploadEnabled(), c.uploads);

    const auto logFile = manager.getLogFile();
    const auto backup = manager.getBackupLogFile();
    ASSERT_TRUE (backup.createDirectory());
    ASSERT_TRUE (backup.getChildFile ("kept").replaceWithText ("kept"));

    // Were an upload asked for, this would go to the server.
    ASSERT_TRUE (manager.getCrashReportFile().replaceWithText ("a report"));
    mxq::test::writeFileOfSize (logFile, c.logSize);
    ASSERT_TRUE (logFile.appendText ("\n")); // the entries after it start lines of their own

    for (int tick = 0; tick < 3; ++tick)
    {
        manager.timerCallback();
        AnalyticsManager::log ("a.cpp", tick, AnalyticsManager::info, "after a failed move");
        rotating.service.entries();
    }

    EXPECT_EQ (rotating.service.entriesAt ("INFO").size(), 3u);

    // One log: what was there, the entries after it, and no new logger's banner.
    const auto text = logFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith (juce::String::repeatedString ("x", 64)));
    EXPECT_GT (logFile.getSize(), c.logSize);
    EXPECT_FALSE (text.contains ("Log started")) << text.substring ((int) c.logSize);

    EXPECT_TRUE (backup.isDirectory());
    EXPECT_FALSE (rotating.server.waitForRequests (1, 1500));
    EXPECT_EQ (manager.getCrashReportFile().loadFileAsString(), "a report");
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, LogRotationBlocked, ::testing::Values (
    BlockedRotationCase { "oneByteOver",                      1025, false },
    BlockedRotationCase { "pastTheUnsentLimitWithUploads",    AnalyticsManager::maxUnsentLogSize + 1, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (LogRotationOnce, WithUploadsASecondRotationWaitsForTheBackupToGo)
{
    RotatingService rotating (true);
    auto& manager = rotating.manager;
    ASSERT_TRUE (manager.isUploadEnabled());

    mxq::test::writeFileOfSize (manager.getLogFile(), 2000);
    manager.timerCallback();
    ASSERT_TRUE (manager.getBackupLogFile().exists());
    // Once the writer has sent it (and been turned down), it leaves the
    // files alone, and the timer always gets them.
    ASSERT_TRUE (rotating.server.waitForRequests (1));

    mxq::test::writeFileOfSize (manager.getLogFile(), 3000, 'y');
    manager.timerCallback();
    EXPECT_EQ (manager.getBackupLogFile().getSize(), 2000);
    EXPECT_EQ (manager.getLogFile().getSize(), 3000);

    manager.getBackupLogFile().deleteFile();
    manager.timerCallback();
    EXPECT_EQ (manager.getBackupLogFile().getSize(), 3000);
}

TEST (LogRotationOnce, WithoutUploadsTheFolderStaysSmallHoweverMuchIsLogged)
{
    ScopedLogService service;
    auto& manager = service.getManager();
    ASSERT_FALSE (manager.isUploadEnabled());
    ASSERT_TRUE (manager.stopThread (10000)); // the test writes and checks, in turn

    const auto filler = juce::String::repeatedString ("x", 150);
    // A batch's lines are well under this; without rotation the log passes it
    // within a few batches.
    constexpr juce::int64 bound = 8 * AnalyticsManager::rotationSize;
    int logged = 0;

    // About 200 KB of messages, with a rotation check after every batch.
    for (int batch = 0; batch < 170; ++batch)
    {
        for (int i = 0; i < 8; ++i)
            AnalyticsManager::log ("a.cpp", ++logged, AnalyticsManager::info, filler);

        manager.writeQueuedEntries();
        manager.timerCallback();

        ASSERT_LE (manager.getLogFile().getSize(), bound);
        ASSERT_LE (manager.getBackupLogFile().getSize(), bound);
    }

    juce::StringArray names;

    for (const auto& file : service.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (file.getFileName());

    juce::StringArray expected { AnalyticsManager::logFileName, AnalyticsManager::backupLogFileName };
    names.sort (false);
    expected.sort (false);
    EXPECT_EQ (names, expected);

    // The backup is the latest one, not the first.
    const auto inBackup = mxq::test::readLogEntries (manager.getBackupLogFile());
    ASSERT_FALSE (inBackup.empty());
    EXPECT_EQ (inBackup.back().sourceLine, logged);
}

} // namespace
