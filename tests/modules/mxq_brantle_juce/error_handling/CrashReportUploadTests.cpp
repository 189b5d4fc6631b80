#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "ScopedLogService.h"
#include "TempFolder.h"

using mxq::AnalyticsManager;
using mxq::test::LocalHttpServer;
using mxq::test::ScopedLogService;

namespace
{

AnalyticsManager::Settings uploadSettings (const juce::String& endpoint)
{
    auto settings = ScopedLogService::defaultSettings();
    settings.version = "2.3.4";
    settings.pluginName = "Zoli";
    settings.userData = "user 42";
    settings.endpoint = endpoint;
    settings.uploadAtStart = false; // each test says when to send
    return settings;
}

class Upload : public ::testing::Test
{
protected:
    void SetUp() override   { ASSERT_TRUE (server.isListening()); }

    LocalHttpServer server;
    ScopedLogService service { uploadSettings (server.getAddress ("/report")) };
    AnalyticsManager& manager = service.getManager();
    juce::File report = manager.getCrashReportFile();
};

TEST_F (Upload, SendsAMultipartPostWithTheFieldsThenTheFile)
{
    ASSERT_TRUE (manager.isUploadEnabled());
    report.replaceWithText ("Version:2.3.4\nframe 0\n", false, false, "\n");

    manager.uploadCrashReport();

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].target, "/report"); // nothing in the query
    EXPECT_TRUE (requests[0].headers["content-type"].startsWith ("multipart/form-data"));

    const auto parts = LocalHttpServer::parseMultipart (requests[0]);
    ASSERT_EQ (parts.size(), 4u);

    const char* const names[] = { "version", "plugin", "userdata", "crash_report_file" };
    const char* const values[] = { "2.3.4", "Zoli", "user 42", "Version:2.3.4\nframe 0\n" };

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (parts[i].name, names[i]);
        EXPECT_EQ (parts[i].content.toString(), values[i]);
    }

    EXPECT_EQ (parts[3].fileName, "crash_report.txt");
    EXPECT_EQ (parts[3].contentType, "text/plain");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE (parts[i].fileName.isEmpty());

    EXPECT_FALSE (report.exists());
}

TEST_F (Upload, SendsTheCrashReportFirstThenTheBackupLog)
{
    report.replaceWithText ("Version:2.3.4\n", false, false, "\n");
    manager.getBackupLogFile().replaceWithText ("old log\n", false, false, "\n");

    manager.uploadCrashReport();

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    const auto first = LocalHttpServer::parseMultipart (requests[0]);
    const auto second = LocalHttpServer::parseMultipart (requests[1]);
    ASSERT_EQ (first.size(), 4u);
    ASSERT_EQ (second.size(), 4u);
    EXPECT_EQ (first[3].name, "crash_report_file");
    EXPECT_EQ (second[3].name, "log_file");
    EXPECT_EQ (second[3].fileName, AnalyticsManager::backupLogFileName);
    EXPECT_FALSE (report.exists());
    EXPECT_FALSE (manager.getBackupLogFile().exists());
}

//==============================================================================
struct ReplyCase
{
    const char* name;
    LocalHttpServer::Behaviour behaviour;
    int status;
    const char* body;
    bool deleted;
};

void PrintTo (const ReplyCase& c, std::ostream* os) { *os << c.name; }

class UploadReply : public Upload, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P (UploadReply, DeletesTheFileOnlyWhenTheServiceTookIt)
{
    const auto& c = GetParam();
    server.setReplyBytes (c.status, c.body);
    server.setBehaviour (c.behaviour);
    report.replaceWithText ("Version:2.3.4\n", false, false, "\n");

    manager.uploadCrashReport();

    EXPECT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (report.exists(), ! c.deleted);
}

using B = LocalHttpServer::Behaviour;

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, UploadReply, ::testing::Values (
    ReplyCase { "ok",                   B::reply, 200, "Status=Ok",                        true },
    ReplyCase { "okAmongOtherText",     B::reply, 200, "<html>Result: Status=Ok done</html>", true },
    ReplyCase { "okAmongBytesThatAreNoText", B::reply, 200, "\xff\xfe<Status=Ok>\xe2\x82", true },
    ReplyCase { "lowerCase",            B::reply, 200, "status=ok",                        false },
    ReplyCase { "upperCase",            B::reply, 200, "STATUS=OK",                        false },
    ReplyCase { "emptyReply",           B::reply, 200, "",                                 false },
    ReplyCase { "serverError",          B::reply, 500, "Status=Ok",                        false },
    ReplyCase { "notFound",             B::reply, 404, "Status=Ok",                        false },
    ReplyCase { "hangsUpWithoutReply",  B::closeWithoutReply, 200, "",                     false }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct SizeCase
{
    const char* name;
    juce::int64 size;       // -1: no file at all
    bool sent;
    bool setAside;
};

void PrintTo (const SizeCase& c, std::ostream* os) { *os << c.name; }

class UploadSize : public Upload, public ::testing::WithParamInterface<SizeCase> {};

TEST_P (UploadSize, SendsFilesUpToTheLimitAndSetsLargerOnesAside)
{
    const auto& c = GetParam();

    if (c.size >= 0)
        mxq::test::writeFileOfSize (report, c.size);

    manager.uploadCrashReport();

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), c.sent ? 1u : 0u);

    if (c.sent)
    {
        const auto parts = LocalHttpServer::parseMultipart (requests[0]);
        ASSERT_EQ (parts.size(), 4u);
        EXPECT_EQ ((juce::int64) parts[3].content.getSize(), c.size);
        EXPECT_FALSE (report.exists());
    }

    const auto large = report.withFileExtension (".large");
    EXPECT_EQ (large.exists(), c.setAside);

    if (c.setAside)
    {
        EXPECT_EQ (large.getSize(), c.size);
        EXPECT_FALSE (report.exists());
    }
    else if (! c.sent)
    {
        EXPECT_EQ (report.exists(), c.size >= 0); // an empty report is left alone
    }
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, UploadSize, ::testing::Values (
    SizeCase { "missing",          -1,         false, false },
    SizeCase { "empty",             0,         false, false },
    SizeCase { "oneByte",           1,         true,  false },
    SizeCase { "atTheLimit",        18000000,  true,  false },
    SizeCase { "overTheLimit",      18000001,  false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (Upload, ARotationHasTheWriterSendTheMovedLog)
{
    mxq::test::writeFileOfSize (manager.getLogFile(), 1025);
    manager.timerCallback();

    ASSERT_TRUE (server.waitForRequests (1));
    const auto parts = LocalHttpServer::parseMultipart (server.getRequests()[0]);
    ASSERT_EQ (parts.size(), 4u);
    EXPECT_EQ (parts[3].name, "log_file");
    EXPECT_EQ (parts[3].content.getSize(), 1025u);

    // The writer deletes the backup once the reply has been read.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;

    while (manager.getBackupLogFile().exists() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (10);

    EXPECT_FALSE (manager.getBackupLogFile().exists());
}

TEST_F (Upload, AServerThatNeverAnswersDoesNotHoldUpTheServiceStopping)
{
    server.setBehaviour (B::neverReply);
    report.replaceWithText ("Version:2.3.4\n", false, false, "\n");
    manager.requestUpload();
    ASSERT_TRUE (server.waitForRequests (1));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    service.stop();
    const auto stoppingTookMs = juce::Time::getMillisecondCounterHiRes() - started;

    // Well under both the request's own time-out and the writer's stop time-out.
    EXPECT_LT (stoppingTookMs, 5000.0);
    EXPECT_TRUE (report.exists());
}

TEST (UploadAtStart, WhatAnEarlierRunLeftIsSentWhenTheServiceStarts)
{
    LocalHttpServer server;
    ASSERT_TRUE (server.isListening());
    mxq::test::TempFolder temp;
    temp.folder.getChildFile (AnalyticsManager::crashReportFileName)
        .replaceWithText ("Version:2.3.4\nframe 0\n", false, false, "\n");

    auto settings = uploadSettings (server.getAddress());
    settings.folder = temp.folder;
    settings.uploadAtStart = true;
    AnalyticsManager manager (settings);

    ASSERT_TRUE (server.waitForRequests (1));
    const auto parts = LocalHttpServer::parseMultipart (server.getRequests()[0]);
    ASSERT_EQ (parts.size(), 4u);
    EXPECT_EQ (parts[3].name, "crash_report_file");
}

//==============================================================================
struct EndpointCase { const char* address; bool allowed; };

void PrintTo (const EndpointCase& c, std::ostream* os) { *os << '"' << c.address << '"'; }

class UploadEndpoint : public ::testing::TestWithParam<EndpointCase> {};

TEST_P (UploadEndpoint, OnlyHttpsOrLocalHttpIsUsed)
{
    EXPECT_EQ (AnalyticsManager::isAllowedEndpoint (GetParam().address), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, UploadEndpoint, ::testing::Values (
    EndpointCase { "",                                  false },
    EndpointCase { "https://reports.example.com/crash", true },
    EndpointCase { "HTTPS://reports.example.com",       true },
    EndpointCase { "https://",                          false },
    EndpointCase { "http://reports.example.com/crash",  false },
    EndpointCase { "http://localhost:8080/",            false },
    EndpointCase { "http://127.0.0.1/report",           true },
    EndpointCase { "http://127.0.0.1:8080/report",      true },
    EndpointCase { "http://127.0.0.1:/report",          false },
    EndpointCase { "http://127.0.0.1:80x/report",       false },
    EndpointCase { "http://127.0.0.1@example.com/",     false },
    EndpointCase { "http://127.0.0.1:80@example.com/",  false },
    EndpointCase { "https://user:secret@example.com/",  false },
    EndpointCase { "http://127.0.0.10/",                false },
    EndpointCase { "ftp://127.0.0.1/",                  false },
    EndpointCase { "file:///etc/passwd",                false },
    EndpointCase { "reports.example.com",               false },
    EndpointCase { "https://example.com/a b",           false }));

TEST (UploadDisabled, NoEndpointOrADisallowedOneSendsNothingAndKeepsTheFiles)
{
    LocalHttpServer server;
    ASSERT_TRUE (server.isListening());

    for (const auto& endpoint : { juce::String(), "http://localhost:" + juce::String (server.getPort()) + "/report" })
    {
        auto settings = uploadSettings (endpoint);
        settings.uploadAtStart = true;
        ScopedLogService service (settings);
        auto& manager = service.getManager();
        manager.getCrashReportFile().replaceWithText ("Version:2.3.4\n", false, false, "\n");

        EXPECT_FALSE (manager.isUploadEnabled());
        manager.uploadCrashReport();

        EXPECT_TRUE (server.getRequests().empty());
        EXPECT_TRUE (manager.getCrashReportFile().exists());
    }
}

} // namespace
