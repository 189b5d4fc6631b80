#pragma once

#include "MessagePump.h"
#include "RecordingContext.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace mxq::test
{

/** True when JUCE can open real windows here (an X display is set). Tests
    that need windows, such as alert windows, are named OnScreen...: CTest
    runs them all in a virtual display (<program>.on_screen). Run directly
    without a display, they skip.
*/
bool haveDisplay();

#define MXQ_SKIP_WITHOUT_DISPLAY()                                                    \
    if (! mxq::test::haveDisplay())                                                   \
        GTEST_SKIP() << "needs a display; CTest runs this in a virtual one"

using zoli_test::dispatchPendingMessages;
using zoli_test::mouseEventFor;

/** Fill colours of a gradient at its stops, as 0xAARRGGBB values. */
std::vector<juce::uint32> gradientStops (const juce::ColourGradient&);

/** The glyphs of a recording. */
std::vector<DrawOp> glyphsIn (const std::vector<DrawOp>&);

/** The ops of a recording whose bounds have some area. */
std::vector<DrawOp> withArea (const std::vector<DrawOp>&);

/** Shapes compared by kind, fill colour or gradient, and path or rectangles. */
::testing::AssertionResult sameShapes (const std::vector<DrawOp>& actual, const std::vector<DrawOp>& expected);

} // namespace mxq::test
