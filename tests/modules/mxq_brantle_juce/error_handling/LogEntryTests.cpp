#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{

struct LevelCase { int level; const char* name; };

class LevelNames : public ::testing::TestWithParam<LevelCase> {};

TEST_P (LevelNames, MatchTheLevel)
{
    EXPECT_EQ (mxq::AnalyticsManager::getLevelName (GetParam().level), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P (AnalyticsManager, LevelNames, ::testing::Values (
    LevelCase { 0, "ERROR" }, LevelCase { 1, "WARNING" }, LevelCase { 2, "INFO" }, LevelCase { 3, "ANALYTICS" },
    LevelCase { 4, "" }, LevelCase { 7, "" }, LevelCase { -1, "" }));

mxq::LogEntry makeEntry (int level, const juce::String& message)
{
    mxq::LogEntry entry;
    entry.sourceLine = 42;
    entry.sourceFile = "mxq_plugin_vantor/presets/config_library_file";
    entry.criticality = level;
    entry.message = message;
    entry.userData = "user-7";
    entry.timestamp = "2026-12-13T19:00:00.123+00:00";
    return entry;
}

TEST (LogEntry, TextHasTheSixPartsInOrderWithNothingAfterTheMessage)
{
    EXPECT_EQ (makeEntry (0, "the library root is missing").toString(),
               "timestamp=2026-12-13T19:00:00.123+00:00;; criticality=ERROR;; userData=user-7;; "
               "sourceFile=mxq_plugin_vantor/presets/config_library_file;; sourceLine=42;; "
               "message=the library root is missing");
}

TEST (LogEntry, UnknownLevelLeavesTheCriticalityEmpty)
{
    EXPECT_TRUE (makeEntry (7, "x").toString().contains (";; criticality=;; userData="));
}

TEST (LogEntry, LineBreaksInsideFieldsCannotStartALineOfTheirOwn)
{
    auto entry = makeEntry (2, "first\r\ntimestamp=forged;; criticality=ERROR\nlast\r");
    entry.sourceFile = "a\nb";
    entry.userData = "u\rv";
    const auto text = entry.toString();

    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.endsWith ("message=first\\r\\ntimestamp=forged;; criticality=ERROR\\nlast\\r"));
    EXPECT_TRUE (text.contains ("sourceFile=a\\nb;; "));
    EXPECT_TRUE (text.contains ("userData=u\\rv;; "));
}

} // namespace
