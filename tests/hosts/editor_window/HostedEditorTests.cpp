// Zoli's editor opened by JUCE's plug-in host in a real top-level window, for
// every format the host loads. Needs an X display: CTest runs these in a
// virtual one (see CMakeLists.txt); without a display they are skipped.

#include "EditorWindowCheck.h"
#include "HostedFormat.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
    struct OnScreenHostedEditorTest : public ::testing::TestWithParam<HostedFormat> {};

    // Twice: closing must leave nothing behind that breaks the next opening
    // (the shared assets and tooltip window are made afresh each time).
    TEST_P (OnScreenHostedEditorTest, OpensInAWindowAndClosesTwice)
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs an X display; CTest runs this in a virtual one";

        editor_window::installXErrorHandler();

        auto plugin = HostedPlugin::load (GetParam());
        ASSERT_NE (plugin.instance, nullptr) << plugin.error;
        plugin.instance->prepareToPlay (48000.0, 512);

        for (int round = 1; round <= 2; ++round)
        {
            const auto result = editor_window::openCheckAndClose (*plugin.instance, {});

            for (const auto& line : result.lines)
                std::cout << GetParam() << " editor, opening " << round << ": " << line << "\n";

            EXPECT_TRUE (result.ok) << "opening " << round << ":\n" << result.lines.joinIntoString ("\n");
        }

        plugin.instance->releaseResources();
        plugin.instance.reset();
        editor_window::runMessageLoop (200);
    }

    INSTANTIATE_TEST_SUITE_P (Formats, OnScreenHostedEditorTest, ::testing::ValuesIn (HostedFormat::all()),
                              [] (const auto& info) { return info.param.name.toStdString(); });
}
