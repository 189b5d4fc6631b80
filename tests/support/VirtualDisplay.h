#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace zoli_test
{

/** True when JUCE can open real windows here (an X display is set). Tests
    that need one are named OnScreen... and skip without it.
*/
inline bool haveDisplay()
{
    static const bool display = [] {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return false;

        // JUCE installs a quiet X error handler only in standalone apps; in
        // other processes Xlib's default one ends the process on the first
        // error, and a bare server without a window manager lacks atoms JUCE
        // asks about.
        static juce::DynamicLibrary x11 ("libX11.so.6");
        using ErrorHandler = int (*) (void*, void*);
        using SetHandler = void* (*) (ErrorHandler);

        if (auto setHandler = (SetHandler) x11.getFunction ("XSetErrorHandler"))
            setHandler ([] (void*, void*) { return 0; });

        return true;
    }();

    return display;
}

/** Runs this program's OnScreen tests again in a child process under a
    virtual display of its own, and checks that they all ran and passed.
    withXvfbScript is tests/support/with-xvfb.sh.
*/
inline void runOnScreenTestsUnderVirtualDisplay (const juce::String& withXvfbScript, const juce::String& excludedSuite)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { "bash", withXvfbScript, "1280x1024x24", self,
                                                  "--gtest_filter=*OnScreen*:-" + excludedSuite + ".*" }))
        << "could not start " << withXvfbScript;

    const auto output = child.readAllProcessOutput();
    EXPECT_EQ ((int) child.getExitCode(), 0) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ]")) << output;
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
    EXPECT_FALSE (output.contains ("[  FAILED  ]")) << output;
}

} // namespace zoli_test

#define ZOLI_SKIP_WITHOUT_DISPLAY()                                                   \
    if (! zoli_test::haveDisplay())                                                   \
        GTEST_SKIP() << "needs a display; the display test runs this under a virtual one"
