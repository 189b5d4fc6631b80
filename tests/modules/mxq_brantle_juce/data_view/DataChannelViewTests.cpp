/*
 * Checks how a channel view fetches, caches and draws a channel's values, and how mouse events
 * turn into a selection and cursors. Most tests build a ViewFixture, whose view and selection
 * share one controller. They then either render a snapshot and read its pixels, or paint into a
 * recording context and compare the drawing operations. Parameterised tables cover the fetch cache
 * and the cases where nothing may be drawn, and a mouse fixture sends synthesised down, drag and
 * up events to a wider view.
 */
#include "DataViewTestSupport.h"
#include "FakeDataChannel.h"
#include "../look_and_feel/RecordingContext.h"

#include <functional>

namespace
{

using mxq::DataChannelView;
using mxq::DataViewController;
using mxq::test::DrawOp;

/** A view 100 pixels square showing 0 to 100 of 0 to 1000, values 0 to 100:
    one time unit per column, the value v at y = 100 - v. */
struct ViewFixture
{
    // A total of 0 to 1000 keeps data past the visible 0 to 100, so every column has values; 100
    // columns over 100 time units give a step of 1.
    ViewFixture()
    {
        controller.setTotalRange (0, 1000);
        controller.setVisibleRange (0, 100);
        controller.addListener (&recorder);
        view.setSize (100, 100);
    }

    // The destructor body runs before any member is destroyed, so the controller never keeps a
    // pointer to a dead recorder.
    ~ViewFixture() { controller.removeListener (&recorder); }

    juce::Image snapshot() { return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f); }

    // Paints the whole view into a recording context so tests can compare drawing operations
    // instead of pixels.
    std::vector<DrawOp> record()
    {
        mxq::test::RecordingContext context;
        juce::Graphics g (context);
        view.paintArea (g, view.getLocalBounds());
        return context.ops;
    }

    // Members are built in declaration order, so the controller exists before the selection and
    // view that take it.
    DataViewController controller;
    mxq::DataViewSelection selection { controller };
    mxq::test::FakeDataChannel channel;
    DataChannelView view { controller, &selection, &channel };
    mxq::test::ControllerRecorder recorder;
};

//==============================================================================
// The fetch cache
struct CacheCase
{
    const char* name;
    double visibleStart, visibleEnd;
    int width;
    // Runs between the two paints; an empty function means the second paint follows the first
    // unchanged.
    std::function<void (ViewFixture&)> betweenPaints;
    // Fetches over both paints: 1 means the second paint was served from the cache.
    int expectedFetches;
};

void PrintTo (const CacheCase& c, std::ostream* os) { *os << c.name; }

// The table expects a cache hit when start and step per column are whole, and a fetch on every
// paint otherwise. A start of 0.5, or a step of 50 / 100 = 0.5, fetches again, while starts of 3e9
// and 1e20 still hit; the 1e20 case has step 131072 / 128 = 1024. Invalidating, resizing or moving
// the span also fetch again.
const CacheCase cacheCases[] = {
    { "wholeStartStepAndWidthFetchOnce",        0,     100,   100, {}, 1 },
    { "fractionalStartFetchesEveryPaint",       0.5,   100.5, 100, {}, 2 },
    { "fractionalStepFetchesEveryPaint",        0,     50,    100, {}, 2 },
    { "startBeyondIntStillHitsTheCache",        3.0e9, 3.0e9 + 100, 100, {}, 1 },
    { "startBeyondInt64StillHitsTheCache",      1.0e20, 1.0e20 + 131072, 128, {}, 1 },
    { "invalidatedCacheFetchesAgain",           0,     100,   100, [] (auto& f) { f.view.invalidateCache(); }, 2 },
    { "newWidthFetchesAgain",                   0,     100,   100, [] (auto& f) { f.view.setSize (50, 100); }, 2 },
    { "movedSpanFetchesAgain",                  0,     100,   100, [] (auto& f) { f.controller.setVisibleRange (1, 101); }, 2 },
};

class ChannelViewCache : public ::testing::TestWithParam<CacheCase> {};

TEST_P (ChannelViewCache, AsksTheChannelOnlyWhenTheColumnsMayHaveChanged)
{
    const auto& c = GetParam();
    ViewFixture f;
    // The total runs 1000 past the span, so the data never ends inside the view.
    f.controller.setTotalRange (c.visibleStart, c.visibleEnd + 1000);
    f.controller.setVisibleRange (c.visibleStart, c.visibleEnd);
    f.view.setSize (c.width, 100);
    f.channel.fill (c.width, 10, 20);

    f.snapshot();
    // The channel is asked from the span start, with one step per pixel column.
    EXPECT_EQ (f.channel.lastStart, c.visibleStart);
    EXPECT_EQ (f.channel.lastStep, (c.visibleEnd - c.visibleStart) / c.width);

    if (c.betweenPaints)
        c.betweenPaints (f);

    f.snapshot();
    EXPECT_EQ (f.channel.fetches, c.expectedFetches);
}

INSTANTIATE_TEST_SUITE_P (Cases, ChannelViewCache, ::testing::ValuesIn (cacheCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ChannelViewCache, AnewChannelIsAskedEvenOverTheSameSpan)
{
    ViewFixture f;
    f.snapshot();

    mxq::test::FakeDataChannel other;
    // The cached columns came from the old channel, so the new one is asked once even though span
    // and width are unchanged.
    f.view.setChannel (&other);
    f.snapshot();
    EXPECT_EQ (other.fetches, 1);
}

//==============================================================================
// Drawing
TEST (ChannelViewLine, PicksTheSegmentForEachColumnFromItsNeighbours)
{
    ViewFixture f;
    // Each pair holds one column's two values, drawn at y = 100 - v. Column i's segments lie
    // between x = i + 0.5 and i + 1.5, and an upright one stands at x = i + 0.5. Which way a
    // segment runs depends on where the previous column ended.
    f.channel.pairs = { { 50, 50 },        // first column, one row: across
                        { 40, 60 },        // spans rows: upright
                        { 60, 70 },        // starts on the previous top: joined from it
                        { 10, 60 },        // tops on the previous bottom: joined backwards
                        { 10.3f, 10.6f } }; // within one row: across

    const auto ops = f.record();

    const auto y = [&f] (float v) { return f.view.valueToY (v, 100.0f); };
    juce::Path expected;
    expected.addLineSegment ({ 0.5f, y (50), 1.5f, y (50) }, 2.0f);
    expected.addLineSegment ({ 1.5f, y (40), 1.5f, y (60) }, 2.0f);
    expected.addLineSegment ({ 2.5f, y (60), 3.5f, y (70) }, 2.0f);
    expected.addLineSegment ({ 4.5f, y (10), 3.5f, y (60) }, 2.0f);
    expected.addLineSegment ({ 4.5f, y (10.3f), 5.5f, y (10.6f) }, 2.0f);

    ASSERT_EQ (ops.size(), 1u); // one path for the whole line
    EXPECT_EQ (ops[0].kind, DrawOp::Kind::path);
    EXPECT_EQ (ops[0].colour(), f.channel.colour);
    EXPECT_EQ (ops[0].path, expected);

    // A drawn column stores its pair's second value: 70 for {60, 70} and 10.6 for {10.3, 10.6}.
    // Indices -1 and 100, outside the 100 columns, read 0.
    EXPECT_EQ (f.view.getColumnValue (2), 70.0);
    EXPECT_DOUBLE_EQ (f.view.getColumnValue (4), 10.6f);
    EXPECT_EQ (f.view.getColumnValue (5), 0.0);     // stored, not drawn
    EXPECT_EQ (f.view.getColumnValue (-1), 0.0);
    EXPECT_EQ (f.view.getColumnValue (100), 0.0);
}

TEST (ChannelViewLine, IsDrawnInTheChannelColourWhereTheValueLies)
{
    ViewFixture f;
    // A constant 50 maps to row 50; row 20, above it, must stay transparent.
    f.channel.fill (100, 50, 50);
    const auto image = f.snapshot();

    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (30, 50), f.channel.colour, 4));
    EXPECT_EQ (image.getPixelAt (30, 20).getAlpha(), 0);
}

TEST (ChannelViewBars, FillEachColumnFromLowToHighInPink)
{
    ViewFixture f;
    f.channel.bars = true;
    f.channel.pairs = { { 20, 80 }, { 80, 20 }, { 50, 50 } };

    const auto image = f.snapshot();
    // The fill must match the bar colour constant exactly, not within a tolerance.
    const juce::Colour pink (DataChannelView::barColour);

    EXPECT_EQ (image.getPixelAt (0, 50).getARGB(), pink.getARGB());
    EXPECT_EQ (image.getPixelAt (1, 50).getAlpha(), 0);     // low above high: nothing
    EXPECT_GT (image.getPixelAt (2, 49).getAlpha(), 0);     // one value: one pixel
    EXPECT_EQ (image.getPixelAt (0, 10).getAlpha(), 0);
    EXPECT_EQ (f.view.getColumnValue (0), 0.0);             // bars store no column values
}

TEST (ChannelViewData, StopsAtTheEndOfTheData)
{
    ViewFixture f;
    // The data ends at time 50, which is column 50, so the right half stays empty and one fetch
    // covers the view.
    f.controller.setTotalRange (0, 50);
    f.channel.fill (100, 50, 50);
    const auto image = f.snapshot();

    EXPECT_GT (image.getPixelAt (25, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (75, 50).getAlpha(), 0);
    EXPECT_EQ (f.channel.fetches, 1);
}

struct NothingDrawnCase
{
    const char* name;
    std::function<void (ViewFixture&)> setUp;
    juce::Rectangle<int> area;
};

void PrintTo (const NothingDrawnCase& c, std::ostream* os) { *os << c.name; }

// Each case starts from data that would otherwise draw and breaks one thing: a zero value range, a
// zero-width area, a zero time span, data ending at -10 before the span starts at 0, or NaN
// values. drawData must then record no operation.
const NothingDrawnCase nothingDrawnCases[] = {
    { "maximumEqualsMinimum",   [] (auto& f) { f.channel.minimum = f.channel.maximum = 5; },        { 0, 0, 100, 100 } },
    { "widthZero",              [] (auto&) {},                                                        { 0, 0, 0, 100 } },
    { "spanZero",               [] (auto& f) { f.controller.setVisibleRange (5, 5); },              { 0, 0, 100, 100 } },
    { "dataEndsBeforeTheSpan",  [] (auto& f) { f.controller.setTotalRange (-50, -10); },            { 0, 0, 100, 100 } },
    { "notANumber",             [] (auto& f) { f.channel.fill (100, NAN, NAN); },                    { 0, 0, 100, 100 } },
};

class ChannelViewDrawsNothing : public ::testing::TestWithParam<NothingDrawnCase> {};

TEST_P (ChannelViewDrawsNothing, WhereThereIsNoPlaceForTheValues)
{
    ViewFixture f;
    f.channel.fill (100, 30, 60);
    GetParam().setUp (f);

    mxq::test::RecordingContext context;
    juce::Graphics g (context);
    f.view.drawData (g, GetParam().area);
    EXPECT_TRUE (context.ops.empty());
}

INSTANTIATE_TEST_SUITE_P (Edges, ChannelViewDrawsNothing, ::testing::ValuesIn (nothingDrawnCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ChannelViewData, ValuesFarOutsideTheRangeStayWithinDrawableCoordinates)
{
    ViewFixture f;
    // Values up to 3e38 must still give one path whose bounds stay within ±1e6, plus the stroke
    // width of 2, and rendering it must finish.
    f.channel.pairs = { { -1.0e30f, 1.0e30f }, { 50, 50 }, { 1.0e38f, 3.0e38f } };

    const auto ops = f.record();
    ASSERT_EQ (ops.size(), 1u);
    EXPECT_LE (ops[0].path.getBounds().getBottom(), 1.0e6f + 2.0f);
    EXPECT_GE (ops[0].path.getBounds().getY(), -1.0e6f - 2.0f);
    f.snapshot();
}

TEST (ChannelViewGrid, DrawsTheRulerTicksAndTheHoveredAxisLabels)
{
    ViewFixture f;
    f.channel.fill (0, 0, 0);
    mxq::DataViewRuler ruler (f.controller, nullptr, 25);
    ruler.setSize (100, 20); // spacing 100: a major tick at 0, minor ones every 25 pixels
    f.controller.setRuler (&ruler);

    // Row 70 lies below the data line: x 0 shows the major tick line, x 25 a fainter minor one,
    // and x 15 nothing.
    auto image = f.snapshot();
    EXPECT_EQ (image.getPixelAt (0, 70).getARGB(), mxq::Palette::background.contrasting (0.2f).getARGB());
    EXPECT_EQ (image.getPixelAt (25, 70).getARGB(), mxq::Palette::background.contrasting (0.1f).getARGB());
    EXPECT_EQ (image.getPixelAt (15, 70).getAlpha(), 0);

    // Grid mode 1 drops the minor time lines.
    f.view.timeGridMode = 1;
    image = f.snapshot();
    EXPECT_EQ (image.getPixelAt (25, 70).getAlpha(), 0);

    mxq::DataChannelVerticalAxis axis (f.view, 0);
    axis.setSize (40, 100); // step 40: labels 80 and 40 at y 20 and 60
    ASSERT_EQ (axis.getLabels().size(), 2);
    // While an axis is hovered, the view draws horizontal lines across its own width at that
    // axis's label rows, and it removes them on exit.
    f.view.axisMouseEntered (&axis);
    image = f.snapshot();
    EXPECT_EQ (image.getPixelAt (15, 20).getARGB(), mxq::Palette::background.contrasting (0.2f).getARGB());
    EXPECT_EQ (image.getPixelAt (15, 60).getARGB(), mxq::Palette::background.contrasting (0.2f).getARGB());

    f.view.axisMouseExited();
    image = f.snapshot();
    EXPECT_EQ (image.getPixelAt (15, 20).getAlpha(), 0);
}

//==============================================================================
// Selection and cursors, with synthesised mouse events on a view 200 wide showing 0 to 200
struct ChannelViewMouse : public ::testing::Test, public ViewFixture
{
    // One time unit per pixel over 200 columns, so selection times equal pixel x.
    void SetUp() override
    {
        controller.setVisibleRange (0, 200);
        view.setSize (200, 100);
        channel.fill (200, 0, 0);
    }

    // Presses at fromX, steps 5 pixels toward toX, moves on to toX and releases there; each event
    // is built from the press point and the current point.
    void drag (float fromX, float toX)
    {
        const juce::Point<float> from (fromX, 50), to (toX, 50);
        view.mouseDown (zoli_test::dragEventFor (view, from, from));
        view.mouseDrag (zoli_test::dragEventFor (view, from, from + juce::Point<float> (toX > fromX ? 5.0f : -5.0f, 0)));
        view.mouseDrag (zoli_test::dragEventFor (view, from, to));
        view.mouseUp (zoli_test::dragEventFor (view, from, to));
    }

    void click (float x)
    {
        const juce::Point<float> at (x, 50);
        view.mouseDown (zoli_test::dragEventFor (view, at, at));
        view.mouseDrag (zoli_test::dragEventFor (view, at, at)); // JUCE says: not dragged
        view.mouseUp (zoli_test::dragEventFor (view, at, at));
    }
};

TEST_F (ChannelViewMouse, DragMarksTheSelectionAndLeavesFollowMode)
{
    controller.setTotalRange (0, 200);
    controller.setFollowMode (DataViewController::showAll);
    // Reset so that only notifications caused by the drag are counted.
    recorder.rangeChanges = 0;

    drag (40, 100);

    EXPECT_TRUE (selection.isActive());
    EXPECT_EQ (selection.getStart(), 40.0);
    EXPECT_EQ (selection.getEnd(), 100.0);
    EXPECT_EQ (controller.getFollowMode(), DataViewController::none);
    EXPECT_EQ (recorder.rangeChanges, 1); // told although the span stayed
}

TEST_F (ChannelViewMouse, BandIsTheSameWhicheverWayTheDragWent)
{
    // A right-to-left drag keeps the press time as start and the release time as end. The band
    // must still cover columns 40 to 99, pixel for pixel the same as the left-to-right drag.
    drag (100, 40);
    EXPECT_EQ (selection.getStart(), 100.0);
    EXPECT_EQ (selection.getEnd(), 40.0);
    const auto backwards = snapshot();

    drag (40, 100);
    const auto forwards = snapshot();

    const auto band = juce::Colours::white.withAlpha (0.2f);
    EXPECT_TRUE (mxq::test::closeColours (backwards.getPixelAt (70, 20), band, 1));
    EXPECT_EQ (backwards.getPixelAt (39, 20).getAlpha(), 0);
    EXPECT_EQ (backwards.getPixelAt (100, 20).getAlpha(), 0);

    for (int x = 30; x < 110; ++x)
        EXPECT_EQ (backwards.getPixelAt (x, 20), forwards.getPixelAt (x, 20)) << x;
}

TEST_F (ChannelViewMouse, ClickWithoutADragClearsTheSelectionOnce)
{
    drag (40, 100);
    // Counts only what the clicks send: the first click clears the selection, and the second finds
    // nothing to clear.
    recorder.selectionChanges = 0;

    click (70);
    EXPECT_FALSE (selection.isActive());
    EXPECT_EQ (recorder.selectionChanges, 1);

    click (70);
    EXPECT_EQ (recorder.selectionChanges, 1);
}

TEST_F (ChannelViewMouse, CursorsShowOnlyWhileASelectionExistsAndOnTheView)
{
    double startTime = 0, endTime = 200, middle = 99.5;
    // Each cursor takes its time from a callback, which is read again when the span changes.
    auto* atStart = view.addCursor ([&] { return startTime; });
    auto* atEnd = view.addCursor ([&] { return endTime; });
    auto* inside = view.addCursor ([&] { return middle; });

    EXPECT_FALSE (atStart->isVisible());

    drag (40, 100);
    EXPECT_TRUE (atStart->isVisible());
    // A cursor is 5 pixels wide and centred on its pixel, so time 0 gives x -2. Time 200 falls on
    // x 200, past the last column 199, and is hidden. Time 99.5 lands on pixel 99, giving x 97.
    EXPECT_EQ (atStart->getBounds(), juce::Rectangle<int> (-2, 0, 5, 100));
    EXPECT_FALSE (atEnd->isVisible());
    EXPECT_EQ (inside->getBounds(), juce::Rectangle<int> (97, 0, 5, 100));

    middle = 150;
    controller.setVisibleRange (50, 250); // cursors follow the span
    // Over 50 to 250, time 150 is pixel 100, so the bounds start at 98, and time 0 now lies left
    // of the view.
    EXPECT_EQ (inside->getBounds(), juce::Rectangle<int> (98, 0, 5, 100));
    EXPECT_FALSE (atStart->isVisible());

    click (10);
    EXPECT_FALSE (inside->isVisible());
}

TEST_F (ChannelViewMouse, SelectionAreaMapsTimesToPixels)
{
    // Areas are not clipped to the view: 40 to 100 gives x 40 and width 60, and -100 to 300 gives
    // x -100 and width 400. Ends at ±1e300 give an infinite x and width, and a zero-width view
    // gives an empty area.
    EXPECT_EQ (view.getSelectionArea ({ 40, 100 }), juce::Rectangle<float> (40, 0, 60, 100));
    EXPECT_EQ (view.getSelectionArea ({ -100, 300 }), juce::Rectangle<float> (-100, 0, 400, 100));

    const auto farOff = view.getSelectionArea ({ -1.0e300, 1.0e300 });
    EXPECT_EQ (farOff.getX(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (farOff.getWidth(), std::numeric_limits<float>::infinity());

    view.setSize (0, 100);
    EXPECT_TRUE (view.getSelectionArea ({ 40, 100 }).isEmpty());
}

TEST_F (ChannelViewMouse, ASelectionReachingFarOffTheViewShadesExactlyTheView)
{
    // Ends far off the view give infinite x; the band drawn is the view's
    // own width, and whatever lies off one side alone draws nothing.
    struct Case { double start, end; int shadedFrom, shadedTo; };

    // Reference image with no selection; a column counts as shaded when its pixel at row 50
    // differs from it.
    const auto unshaded = snapshot();

    for (const auto& c : { Case { -1.0e300, 1.0e300, 0, 200 },
                           Case { -1.0e300, 50, 0, 50 },
                           Case { 150, 1.0e300, 150, 200 },
                           Case { 1.0e300, 2.0e300, 0, 0 },
                           Case { -50, -10, 0, 0 } })
    {
        SCOPED_TRACE (juce::String (c.start) + " to " + juce::String (c.end));
        selection.clear();
        selection.setStart (c.start);
        selection.setEnd (c.end);

        const auto image = snapshot();

        for (int x = 0; x < 200; ++x)
            EXPECT_EQ (mxq::test::argbAt (image, x, 50) != mxq::test::argbAt (unshaded, x, 50),
                       x >= c.shadedFrom && x < c.shadedTo) << "column " << x;
    }
}

} // namespace
