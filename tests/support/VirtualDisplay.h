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

} // namespace zoli_test

#define ZOLI_SKIP_WITHOUT_DISPLAY()                                                   \
    if (! zoli_test::haveDisplay())                                                   \
        GTEST_SKIP() << "needs a display; the display test runs this under a virtual one"
