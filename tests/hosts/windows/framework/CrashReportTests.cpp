// Crash reports on Windows: a real fault writes the version, the exception
// and the stack from the faulting instruction down, each frame as module and
// offset, which the linker's map turns back into the function.

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

#include "ChildProcesses.h"
#include "TestLayouts.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>
#include <TempFolder.h>

#include <gtest/gtest.h>

#include <map>

//==============================================================================
// Named in the map: external, never inlined, and the caller's call is no tail
// call, so that each keeps a frame of its own.
volatile int* volatile zoliWindowsTestNowhere = nullptr;

extern "C" __attribute__ ((noinline)) void zoliWindowsTestCrashHere()
{
    *zoliWindowsTestNowhere = 1;
}

extern "C" __attribute__ ((noinline)) void zoliWindowsTestCrashCaller()
{
    zoliWindowsTestCrashHere();
    asm volatile ("" ::: "memory");
}

namespace
{
    /** The functions of a linker map (GNU ld's), by address. */
    struct LinkerMap
    {
        explicit LinkerMap (const juce::File& file)
        {
            for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            {
                auto tokens = juce::StringArray::fromTokens (line, " \t", {});
                tokens.removeEmptyStrings();

                if (tokens.size() < 2 || ! tokens[0].startsWith ("0x") || tokens[1].startsWith ("0x"))
                    continue;

                // "address name" or "address name = value": a symbol, not a section.
                if (tokens.size() != 2 && ! (tokens.size() == 4 && tokens[2] == "="))
                    continue;

                const auto address = (juce::uint64) tokens[0].substring (2).getHexValue64();

                if (tokens[1] == "__image_base__")
                    imageBase = address;
                else
                    symbols.emplace (address, tokens[1]);
            }
        }

        /** The symbol at or before the image base plus the offset. */
        juce::String nameAt (juce::uint64 offset) const
        {
            auto found = symbols.upper_bound (imageBase + offset);
            return found == symbols.begin() ? juce::String() : std::prev (found)->second;
        }

        juce::uint64 imageBase = 0;
        std::map<juce::uint64, juce::String> symbols;
    };

    struct Frame
    {
        juce::String module;
        juce::uint64 offset = 0;
    };

    /** The report's "<n>: <module>+0x<offset>" lines, in order. */
    std::vector<Frame> framesOf (const juce::String& report)
    {
        std::vector<Frame> frames;

        for (const auto& line : juce::StringArray::fromLines (report))
        {
            const auto number = line.upToFirstOccurrenceOf (": ", false, false);

            if (number.isEmpty() || ! number.containsOnly ("0123456789") || number.getIntValue() != (int) frames.size())
                continue;

            const auto where = line.fromFirstOccurrenceOf (": ", false, false);
            frames.push_back ({ where.upToLastOccurrenceOf ("+0x", false, false),
                                (juce::uint64) where.fromLastOccurrenceOf ("+0x", false, false).getHexValue64() });
        }

        return frames;
    }

    juce::String ownModuleName()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    }

    constexpr int exitFromHandler = 73;

    // The filter passes the exception on; the report starts where it happened.
    void writeReportAndLeave (void* exceptionPointers)
    {
        mxq::CrashReportRoutine::writeReport (exceptionPointers);
        ::ExitProcess (exitFromHandler);
    }
}

// Arguments: the report file, the notice file.
WINDOWS_TEST_CHILD_ENTRY (crashWithArmedRoutine)
{
    if (! mxq::CrashReportRoutine::arm (juce::File (arguments[0]), juce::File (arguments[1]), "9.8.7"))
        return 2;

    mxq::CrashReportRoutine::install (&writeReportAndLeave);
    zoliWindowsTestCrashCaller();
    return 0;
}

// Argument: the service's folder.
WINDOWS_TEST_CHILD_ENTRY (crashWithService)
{
    mxq::AnalyticsManager::Settings settings;
    settings.folder = juce::File (arguments[0]);
    settings.version = "9.8.7";
    settings.pluginName = "Zoli";
    settings.installCrashHandler = true;
    settings.alertPresenter = [] (const juce::String&, const juce::String&) {};
    mxq::AnalyticsManager manager (settings);

    zoliWindowsTestCrashCaller();
    return 0;
}

TEST (WindowsCrashReport, ARealCrashIsReportedFromTheFaultingFunctionDownAsModulesAndOffsets)
{
    const LinkerMap map (windows_test::mapFile());
    ASSERT_NE (map.imageBase, 0u) << "no map at " << windows_test::mapFile().getFullPathName();

    const mxq::test::TempFolder temp ("zoli-crash");

    struct Case
    {
        const char* entry;
        juce::File report, notice;
        juce::StringArray arguments;
    };

    const Case cases[] = {
        { "crashWithArmedRoutine", temp.getChildFile ("routine/report.txt"), temp.getChildFile ("routine/notice"),
          { temp.getChildFile ("routine/report.txt").getFullPathName(), temp.getChildFile ("routine/notice").getFullPathName() } },
        { "crashWithService", temp.getChildFile ("service/crash_report.txt"), temp.getChildFile ("service/crash_notice"),
          { temp.getChildFile ("service").getFullPathName() } },
    };

    ASSERT_TRUE (temp.getChildFile ("routine").createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.entry);
        const auto child = windows_test::startChild (c.entry, c.arguments);
        ASSERT_NE (child, nullptr);

        const auto output = child->readAllProcessOutput();
        ASSERT_TRUE (child->waitForProcessToFinish (60000));

        if (juce::String (c.entry) == "crashWithArmedRoutine")
            EXPECT_EQ (child->getExitCode(), (juce::uint32) exitFromHandler) << output;

        ASSERT_TRUE (c.report.existsAsFile()) << output;
        EXPECT_TRUE (c.notice.existsAsFile());

        const auto report = c.report.loadFileAsString();
        EXPECT_TRUE (report.startsWith ("Version:9.8.7\nException 0xc0000005\n")) << report;
        EXPECT_FALSE (report.containsChar ('\r'));

        const auto frames = framesOf (report);
        ASSERT_GE (frames.size(), 3u) << report;

        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ (frames[i].module, ownModuleName()) << report;

        EXPECT_EQ (map.nameAt (frames[0].offset), "zoliWindowsTestCrashHere") << report;
        EXPECT_EQ (map.nameAt (frames[1].offset), "zoliWindowsTestCrashCaller") << report;
    }
}

TEST (WindowsCrashReport, WrittenOnlyWhileArmedFromTheStackOfItsCaller)
{
    const LinkerMap map (windows_test::mapFile());
    ASSERT_NE (map.imageBase, 0u);

    const mxq::test::TempFolder temp ("zoli-crash");
    const auto report = temp.getChildFile ("report.txt");
    const auto notice = temp.getChildFile ("notice");
    const juce::ScopeGuard disarm { [] { mxq::CrashReportRoutine::disarm(); } };

    // A path the fixed storage cannot hold is refused.
    EXPECT_FALSE (mxq::CrashReportRoutine::arm (temp.getChildFile (juce::String::repeatedString ("x", 5000)), notice, "1"));

    ASSERT_TRUE (mxq::CrashReportRoutine::arm (report, notice, "9.8.7"));
    mxq::CrashReportRoutine::writeReport();

    const auto text = report.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("Version:9.8.7\n")) << text;
    EXPECT_FALSE (text.contains ("Exception"));
    EXPECT_TRUE (notice.existsAsFile());

    const auto frames = framesOf (text);
    ASSERT_GE (frames.size(), 2u) << text;
    EXPECT_EQ (frames[0].module, ownModuleName());
    EXPECT_TRUE (map.nameAt (frames[0].offset).contains ("WrittenOnlyWhileArmed")) << map.nameAt (frames[0].offset);

    // The folder removed while armed, as a user may clear it: made again.
    ASSERT_TRUE (temp.folder.deleteRecursively());
    mxq::CrashReportRoutine::writeReport();
    EXPECT_TRUE (report.loadFileAsString().startsWith ("Version:9.8.7\n"));
    EXPECT_TRUE (notice.existsAsFile());

    // Disarmed, nothing is written.
    report.deleteFile();
    notice.deleteFile();
    mxq::CrashReportRoutine::disarm();
    mxq::CrashReportRoutine::writeReport();
    EXPECT_FALSE (report.exists());
    EXPECT_FALSE (notice.exists());
}
