/*
 * Checks the plain and time rulers without a screen: the tick spacing chosen for a range, tick
 * layout, label text and its cache, snapping, drags that pan and zoom, painting and colour lookup,
 * and the link a controller keeps to its ruler. Most tests build a controller, set its total and
 * visible ranges, size a ruler, and read back ticks, labels or the controller's range. The
 * parameterised suites print their case names through PrintTo so that a failure names its case.
 */
#include "DataViewTestSupport.h"

namespace
{

using mxq::DataViewController;
using mxq::DataViewRuler;
using mxq::DataViewTimeRuler;

//==============================================================================
// Tick spacing
struct SpacingCase
{
    const char* name;
    bool timeRuler;
    double range;
    int maxTicks;
    double expected;
};

void PrintTo (const SpacingCase& c, std::ostream* os) { *os << c.name; }

// Each case gives a range, a tick budget and the smallest allowed step that keeps the count within
// it; 1000 at a step of 100 needs exactly 10 ticks, while 1001 would need 10.01, so the plain
// ruler jumps to 1000.
const SpacingCase spacingCases[] = {
    { "plainExactFit",              false, 1000,   10, 100 },
    { "plainJustOver",              false, 1001,   10, 1000 },
    { "plainNeverBelowTen",         false, 5,      10, 10 },
    { "timeMillisecond",            true,  0.005,  10, 0.001 },
    { "timeTenthOfASecond",         true,  1,      10, 0.1 },
    { "timeHalfMinute",             true,  250,    10, 30 },
    { "timeHundredMinutes",         true,  36000,  10, 6000 },
    { "timeBeyondTheTable",         true,  1.0e6,  10, 600000 },
    { "timeFirstBeyondTheTable",    true,  61000,  10, 60000 },
};

class RulerTickSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P (RulerTickSpacing, IsTheSmallestStepThatFits)
{
    const auto& c = GetParam();
    DataViewController controller;
    std::unique_ptr<DataViewRuler> ruler (c.timeRuler ? new DataViewTimeRuler (controller)
                                                      : new DataViewRuler (controller));
    // On the time ruler, 61000 s would need 10.17 ticks at 6000 s, so 60000 is taken; 1e6 s would
    // need 16.7 ticks at 60000, so the step becomes 600000.
    EXPECT_DOUBLE_EQ (ruler->getTickSpacing (c.range, c.maxTicks), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, RulerTickSpacing, ::testing::ValuesIn (spacingCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (RulerTickSpacing, StaysFiniteWhenNoTickIsAllowed)
{
    DataViewController controller;
    DataViewRuler plain (controller);
    DataViewTimeRuler time (controller);

    // Zero and negative budgets are both covered, and the spacing must stay finite for each.
    for (auto maxTicks : { 0, -3 })
    {
        EXPECT_TRUE (std::isfinite (plain.getTickSpacing (1000, maxTicks))) << maxTicks;
        EXPECT_TRUE (std::isfinite (time.getTickSpacing (1000, maxTicks))) << maxTicks;
    }
}

//==============================================================================
// Plain ruler labels and snapping, with a major spacing of 100
struct PlainRuler : public ::testing::Test
{
    void SetUp() override
    {
        controller.setTotalRange (0, 1000);
        controller.setVisibleRange (0, 1000);
        ruler.setSize (400, 20); // 10 major steps allowed
    }

    DataViewController controller;
    DataViewRuler ruler { controller, nullptr, 40 };
};

TEST_F (PlainRuler, LabelsTruncateTowardZeroToTheMajorSpacing)
{
    // 400 pixels at a minimum distance of 40 allow 10 majors over 1000, hence 100; each major
    // splits into four minor steps of 25.
    ASSERT_EQ (ruler.getMajorTickSpacing(), 100.0);
    ASSERT_EQ (ruler.getMinorTickSpacing(), 25.0);

    const std::pair<double, const char*> labels[] = {
        { -150.0, "-100" }, { 199.9, "100" }, { 0.0, "0" }, { -99.0, "0" }, { 1.0e15, "1000000000000000" },
    };

    // Labels round toward zero to a multiple of 100: -150 gives -100, 199.9 gives 100 and -99
    // gives 0, while NaN gives empty text.
    for (auto& [time, text] : labels)
        EXPECT_EQ (ruler.formatTickLabel (time), text) << time;

    EXPECT_EQ (ruler.formatTickLabel (std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ (ruler.getTickLabelAt (100), "200"); // 2.5 units per pixel
}

TEST_F (PlainRuler, SnapsToTheNearestMinorTickHalvesAwayFromZero)
{
    const std::pair<int, double> snaps[] = { { 12, 0.0 }, { 13, 25.0 }, { -13, -25.0 }, { 37, 25.0 }, { 38, 50.0 } };

    // With a minor step of 25, 12 is 0.48 steps and snaps down while 13 is 0.52 and snaps up; 37
    // and 38 fall either side of 37.5 in the same way.
    for (auto& [value, snapped] : snaps)
        EXPECT_EQ (ruler.snapToMinorTick (value), snapped) << value;
}

TEST_F (PlainRuler, EveryFourthTickFromTimeZeroIsMajorAndLabelled)
{
    const auto& ticks = ruler.getTicks();
    ASSERT_EQ (ticks.size(), 40);

    // A minor step of 25 units is 10 pixels at 0.4 pixels per unit; minor ticks carry the label of
    // the major tick at or before them, so tick 5 reads 100.
    for (int i = 0; i < ticks.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (ticks[i].position, i * 10.0) << i;
        EXPECT_EQ (ticks[i].isMajor, i % 4 == 0) << i;
        EXPECT_EQ (ticks[i].label, juce::String ((i / 4) * 100)) << i;
    }
}

TEST_F (PlainRuler, PreparesAnAddMarkerMenu)
{
    const auto menu = ruler.createPopupMenu();
    ASSERT_EQ (menu.getNumItems(), 1);

    juce::PopupMenu::MenuItemIterator it (menu);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.getItem().text, "Add Marker");
    EXPECT_EQ (it.getItem().itemID, 1);
    EXPECT_TRUE (it.getItem().isEnabled);
    EXPECT_FALSE (it.getItem().isTicked);
}

//==============================================================================
// Time labels
struct TimeLabelCase
{
    double seconds;
    const char* text;
};

void PrintTo (const TimeLabelCase& c, std::ostream* os) { *os << c.seconds << " s"; }

const TimeLabelCase timeLabelCases[] = {
    { 3.5,         "0:03.500" },
    { 3725.007,    "1::2:05.007" },
    { -1.25,       "-0:01.250" },
    { 0.0005,      "0:00.001" },
    { 600,         "10:00.000" },
    { 59.9996,     "1:00.000" },
    { 3600,        "1::0:00.000" },
    { 0,           "0:00.000" },
    { -0.0004,     "0:00.000" },
    { 1.0e15,      "277777777777::46:40.000" },
    { 1.0e17,      "" },
    { -1.0e17,     "" },
    { std::numeric_limits<double>::quiet_NaN(), "" },
    { std::numeric_limits<double>::infinity(), "" },
};

class TimeLabels : public ::testing::TestWithParam<TimeLabelCase> {};

TEST_P (TimeLabels, ReadAsHoursMinutesSecondsAndMilliseconds)
{
    DataViewController controller;
    DataViewTimeRuler ruler (controller);
    EXPECT_EQ (ruler.formatTimeLabel (GetParam().seconds), GetParam().text);
    EXPECT_EQ (ruler.formatTickLabel (GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P (Cases, TimeLabels, ::testing::ValuesIn (timeLabelCases));

TEST (TimeLabelCache, KeepsOneTextPerMillisecondUntilCleared)
{
    DataViewController controller;
    DataViewTimeRuler ruler (controller);

    // 1.0001 and 1.0004 both round to 1.000 s, so they share one entry, and 2.0 adds the second.
    ruler.formatTimeLabel (1.0001);
    ruler.formatTimeLabel (1.0004);
    ruler.formatTimeLabel (2.0);
    EXPECT_EQ (ruler.getTimeLabelCacheSize(), 2u);
    // 0.9996 also rounds to 1.000 s and is served from the existing entry, so the size stays at 2.
    EXPECT_EQ (ruler.formatTimeLabel (0.9996), "0:01.000");
    EXPECT_EQ (ruler.getTimeLabelCacheSize(), 2u);

    ruler.clearTimeLabelCache();
    EXPECT_EQ (ruler.getTimeLabelCacheSize(), 0u);
}

//==============================================================================
// Tick layout on the time ruler
TEST (TimeRulerTicks, SpanOf12_34To13_34StartsOffTheLeftEdgeAtTwelve)
{
    DataViewController controller;
    controller.setTotalRange (0, 100);
    controller.setVisibleRange (12.34, 13.34);
    DataViewTimeRuler ruler (controller, nullptr, 40);
    ruler.setSize (400, 20);

    // A one-second span over 400 pixels at 40 apart allows 10 majors, hence 0.1 s, with minor
    // steps of 0.025 s.
    EXPECT_EQ (ruler.getMajorTickSpacing(), 0.1);
    EXPECT_EQ (ruler.getMinorTickSpacing(), 0.025);

    const auto& ticks = ruler.getTicks();
    ASSERT_EQ (ticks.size(), 54); // 12.000 … 13.325

    // Ticks start at 12.0, below the visible start, so the first sits at (12 - 12.34) × 400 = -136
    // pixels and majors fall on every fourth tick from 12.0. The last, at 13.325, lands at 394,
    // inside the width.
    for (int k = 0; k < ticks.size(); ++k)
    {
        const auto time = 12.0 + k * 0.025;
        EXPECT_NEAR (ticks[k].position, (time - 12.34) * 400.0, 1.0e-6) << k;
        EXPECT_EQ (ticks[k].isMajor, k % 4 == 0) << k;
    }

    EXPECT_LT (ticks.getFirst().position, 0.0);
    EXPECT_LT (ticks.getLast().position, 400.0);
    // Tick 16 is 12.0 + 16 × 0.025 = 12.4, and tick 52 is 13.3.
    EXPECT_EQ (ticks[16].label, "0:12.400");
    EXPECT_EQ (ticks[52].label, "0:13.300");
}

struct DegenerateCase
{
    const char* name;
    int width;
    int minimumTickDistance;
    double start, end;
    bool expectTicks;
};

void PrintTo (const DegenerateCase& c, std::ostream* os) { *os << c.name; }

// The first five cases leave no room for a tick: zero width, a zero or negative minimum distance,
// a width under that distance, or a span of zero. The last three need ticks at large times, where
// adding a small step to a large value may not change it.
const DegenerateCase degenerateCases[] = {
    { "widthZero",                       0,   40, 0, 10, false },
    { "tickDistanceZero",                400, 0,  0, 10, false },
    { "negativeTickDistance",            400, -5, 0, 10, false },
    { "widthBelowTheTickDistance",       30,  40, 0, 10, false },
    { "spanOfZero",                      400, 40, 5, 5,  false },
    { "timeOf1e15",                      400, 40, 1.0e15, 1.0e15 + 10, true },
    { "stepTooSmallToMoveALargeTime",    400, 40, 1.0e17, 1.0e17 + 32, true },
    { "tinySpanAtALargeTime",            400, 40, 1.0e9, 1.0e9 + 1.0e-6, true },
};

class RulerDegenerateLayouts : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P (RulerDegenerateLayouts, EndWithFiniteTicksOrNone)
{
    const auto& c = GetParam();

    for (auto timeRuler : { false, true })
    {
        DataViewController controller;
        controller.setTotalRange (c.start, c.end);
        controller.setVisibleRange (c.start, c.end);

        std::unique_ptr<DataViewRuler> ruler (timeRuler ? new DataViewTimeRuler (controller, nullptr, c.minimumTickDistance)
                                                        : new DataViewRuler (controller, nullptr, c.minimumTickDistance));
        ruler->setSize (c.width, 20);
        ruler->updateTicks();

        const auto& ticks = ruler->getTicks();
        EXPECT_EQ (! ticks.isEmpty(), c.expectTicks) << (timeRuler ? "time ruler" : "plain ruler");
        EXPECT_LE (ticks.size(), 1000);

        for (auto& tick : ticks)
        {
            ASSERT_TRUE (std::isfinite (tick.position));
            EXPECT_LT (tick.position, c.width);
        }

        // Painting what was laid out must not trip over it either.
        if (c.width > 0)
            ruler->createComponentSnapshot (ruler->getLocalBounds());
    }
}

INSTANTIATE_TEST_SUITE_P (Edges, RulerDegenerateLayouts, ::testing::ValuesIn (degenerateCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Drags, with synthesised events: a ruler 1000 pixels wide showing 0 to 100 of 0 to 1000
struct RulerDrag : public ::testing::Test
{
    void SetUp() override
    {
        controller.setTotalRange (0, 1000);
        controller.setVisibleRange (0, 100);
        // 1000 pixels over 0 to 100 gives 0.1 units per pixel, and the visible fraction of the
        // total is 0.1.
        ruler.setSize (1000, 30);
    }

    void drag (juce::Point<float> from, juce::Point<float> to,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // A press and then a single drag event, both from the same start point, so the ruler's
        // press-time state is set before it sees the motion.
        ruler.mouseDown (zoli_test::dragEventFor (ruler, from, from, mods));
        ruler.mouseDrag (zoli_test::dragEventFor (ruler, from, to, mods));
    }

    DataViewController controller;
    DataViewRuler ruler { controller, nullptr, 80 };
};

TEST_F (RulerDrag, InsideTheDeadZoneOnlyPans)
{
    drag ({ 500, 10 }, { 600, 39 });

    // The press at x 500 anchors time 50. Moving 100 pixels right drags the span 10 units earlier,
    // without clamping to the total range, and 29 pixels down stays inside the dead zone.
    EXPECT_DOUBLE_EQ (ruler.getAnchorTime(), 50.0);
    EXPECT_DOUBLE_EQ (controller.getVisibleStart(), -10.0);
    EXPECT_DOUBLE_EQ (controller.getVisibleEnd(), 90.0);
}

TEST_F (RulerDrag, FortyPixelsDownZoomsOutByTenSteps)
{
    drag ({ 500, 10 }, { 500, 50 });

    // Ten steps multiply the fraction of 0.1 by 1.04 each, and the span stays centred on the
    // anchor at 50 because the press was at mid-width.
    const auto fraction = (double) std::pow (1.04f, 10.0f) * 0.1;
    EXPECT_DOUBLE_EQ (controller.getVisibleLength(), fraction * 1000.0);
    EXPECT_DOUBLE_EQ (controller.getVisibleStart() + controller.getVisibleLength() * 0.5, 50.0);
    EXPECT_EQ (ruler.getVisibleFractionForDrag (10), fraction);
}

TEST_F (RulerDrag, FortyPixelsUpZoomsIn)
{
    drag ({ 250, 40 }, { 250, 0 });

    EXPECT_DOUBLE_EQ (controller.getVisibleLength(), (double) std::pow (1.04f, -10.0f) * 100.0);
    // The press at x 250 sits a quarter of the way across, so the anchor, time 25, stays a quarter
    // of the way into the narrower span.
    EXPECT_NEAR (controller.getVisibleStart() + controller.getVisibleLength() * 0.25, 25.0, 1.0e-12);
}

TEST_F (RulerDrag, FractionStaysWithinZeroAndOne)
{
    drag ({ 500, 0 }, { 500, 2000 });
    // A drag of 2000 pixels down is clamped to the whole total range, a fraction of 1.
    EXPECT_EQ (controller.getVisibleLength(), 1000.0);
    EXPECT_EQ (ruler.getVisibleFractionForDrag (100000), 1.0);
    EXPECT_GE (ruler.getVisibleFractionForDrag (-100000), 0.0);
}

TEST_F (RulerDrag, RightPressKeepsTheOlderFractionButTakesTheAnchor)
{
    // A left press without movement records the fraction 0.1 at the press.
    drag ({ 500, 10 }, { 500, 10 });
    ASSERT_EQ (ruler.getFractionAtMouseDown(), 0.1);

    controller.setVisibleFraction (0.2); // 0 to 200
    // A right press takes its anchor from the current 0 to 200 span, where pixel 250 is time 50,
    // yet zooms with the older fraction 0.1: a span of 100 with 50 a quarter of the way in runs
    // from 25 to 125.
    drag ({ 250, 10 }, { 250, 10 }, juce::ModifierKeys::rightButtonModifier);

    EXPECT_DOUBLE_EQ (ruler.getAnchorTime(), 50.0);
    EXPECT_EQ (ruler.getFractionAtMouseDown(), 0.1);
    EXPECT_DOUBLE_EQ (controller.getVisibleStart(), 25.0);
    EXPECT_DOUBLE_EQ (controller.getVisibleEnd(), 125.0);
}

//==============================================================================
// Painting
struct RulerPaint : public ::testing::Test
{
    void SetUp() override
    {
        controller.setTotalRange (0, 1000);
        controller.setVisibleRange (0, 1000);
        ruler.setLookAndFeel (&lf);
        ruler.setSize (400, 30);
    }

    void TearDown() override { ruler.setLookAndFeel (nullptr); }

    mxq::LookAndFeelMX lf;
    DataViewController controller;
    DataViewRuler ruler { controller, nullptr, 40 };
};

TEST_F (RulerPaint, FillsItsBackgroundAndDrawsMajorAndMinorTickLines)
{
    const auto image = ruler.createComponentSnapshot (ruler.getLocalBounds());
    const auto background = mxq::Palette::background;
    // Tick lines are light grey at 20 % alpha blended over the background, so the expected pixel
    // is computed the same way.
    const auto line = background.overlaidWith (juce::Colour (0xffd3d3d3).withAlpha (0.2f));

    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (5, 27), background));
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (40, 3), line));      // major tick at x 40, full height
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (10, 27), line));     // minor tick, bottom 5 pixels
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (10, 20), background));
}

TEST_F (RulerPaint, InOverlayModeLeavesThePlotVisibleBetweenLabelBoxes)
{
    ruler.overlayMode = true;
    const auto image = ruler.createComponentSnapshot (ruler.getLocalBounds());

    EXPECT_EQ (image.getPixelAt (20, 3).getAlpha(), 0);                        // no background fill
    EXPECT_EQ (image.getPixelAt (30, 27).getAlpha(), 0);                       // no tick lines
    EXPECT_GT (image.getPixelAt (43, 30 - 2 - 12 - 1).getAlpha(), 0);          // label box above the label row
}

TEST (DataViewColours, FallBackToDefaultsUnderAnyLookAndFeel)
{
    juce::Component plain;
    // A plain component under the default look and feel gets the palette defaults, and a colour
    // set on the component itself overrides them.
    EXPECT_EQ (mxq::DataViewColours::find (plain, DataViewRuler::dataViewBackgroundColourId), mxq::Palette::background);
    EXPECT_EQ (mxq::DataViewColours::find (plain, DataViewRuler::dataViewForegroundColourId), mxq::Palette::text);

    mxq::LookAndFeelMX lf;
    EXPECT_TRUE (lf.isColourSpecified (DataViewRuler::dataViewBackgroundColourId));
    EXPECT_TRUE (lf.isColourSpecified (DataViewRuler::dataViewForegroundColourId));

    plain.setColour (DataViewRuler::dataViewForegroundColourId, juce::Colours::red);
    EXPECT_EQ (mxq::DataViewColours::find (plain, DataViewRuler::dataViewForegroundColourId), juce::Colours::red);
}

TEST (DataViewRulerLink, IsClearedWhenTheRulerGoes)
{
    DataViewController controller;
    {
        DataViewRuler ruler (controller);
        controller.setRuler (&ruler);
        EXPECT_EQ (controller.getRuler(), &ruler);
    }
    // Destroying the ruler must clear the controller's pointer to it, so the controller is not
    // left holding a dangling pointer.
    EXPECT_EQ (controller.getRuler(), nullptr);
}

} // namespace
