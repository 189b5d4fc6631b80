#include "WidgetTestSupport.h"

namespace
{

// Alert windows and focus need real windows, which JUCE cannot open without an
// X display. Without one, this runs every OnScreen test of this program again
// in a child process under a virtual display (Debian's xvfb package).
TEST (DisplayTests, WindowTestsPassUnderAVirtualDisplay)
{
    if (mxq::test::haveDisplay())
        GTEST_SKIP() << "a display is set: the OnScreen tests ran directly";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    juce::String output;
    int exitCode = -1;

    // xvfb-run -a can lose a race for a server number to a neighbour; try again then.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                                                      self, "--gtest_filter=*OnScreen*:-DisplayTests.*" }))
            << "xvfb-run not found (Debian package xvfb)";

        output = child.readAllProcessOutput();
        exitCode = (int) child.getExitCode();

        if (! output.contains ("Xvfb failed to start"))
            break;
    }

    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ]")) << output;
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
    EXPECT_FALSE (output.contains ("[  FAILED  ]")) << output;
}

} // namespace
