/*
 * Tests how DVMarkerController tracks which markers lie strictly inside a DataViewController's
 * visible range and tells its listeners about markers entering and leaving it. It also tests how
 * DataViewRuler keeps one flag component per visible marker. Listeners hear nothing when a marker
 * is added; they hear when updateVisibleMarkers runs or when the controller's visible range
 * changes. The Markers fixture records notifications as "+name" and "-name" entries in one log so
 * their order can be compared. The RulerFlags fixture maps 0 to 100 onto 1000 pixels, 10 pixels
 * per unit, to check flag placement and dragging.
 */
#include "DataViewTestSupport.h"

namespace
{

using mxq::DataViewController;
using mxq::DVMarker;
using mxq::DVMarkerController;

struct Markers : public ::testing::Test
{
    void SetUp() override
    {
        // The visible range is 10 to 20 out of 0 to 1000; the tests place markers relative to
        // these ends.
        controller.setTotalRange (0, 1000);
        controller.setVisibleRange (10, 20);
        markers.addListener (&recorder);
    }

    // The recorder is removed before the members are destroyed, so the marker controller never
    // holds a dangling listener.
    void TearDown() override { markers.removeListener (&recorder); }

    DataViewController controller;
    DVMarkerController markers { controller };
    std::vector<std::string> log;
    mxq::test::MarkerRecorder recorder { log };
};

TEST_F (Markers, OnlyThoseStrictlyInsideTheSpanAreVisible)
{
    // The markers at 10 and 20 sit exactly on the span's ends and are not visible; only the one at
    // 15 is.
    markers.addMarker (10, juce::Colours::red, "a");
    auto* inside = markers.addMarker (15, juce::Colours::red, "b");
    markers.addMarker (20, juce::Colours::red, "c");

    EXPECT_EQ (markers.getVisibleMarkers(), std::vector<DVMarker*> { inside });

    markers.updateVisibleMarkers();
    EXPECT_EQ (log, (std::vector<std::string> { "+b" }));

    // This range change runs the update by itself. c at 20 is now inside, b stays in and is not
    // reported again, and a at 10 is never reported.
    controller.setVisibleRange (10.5, 20.5);
    EXPECT_EQ (log, (std::vector<std::string> { "+b", "+c" }));
}

TEST_F (Markers, EnteringAreReportedBeforeLeavingInTheOrderTheyWereAdded)
{
    // Adding markers reports nothing, so the first update reports only the two markers inside 0 to
    // 10.
    controller.setVisibleRange (0, 10);
    markers.addMarker (25, juce::Colours::red, "late");
    markers.addMarker (5, juce::Colours::red, "early");
    markers.addMarker (7, juce::Colours::red, "second");
    markers.addMarker (22, juce::Colours::red, "later");
    markers.updateVisibleMarkers();
    ASSERT_EQ (log, (std::vector<std::string> { "+early", "+second" }));

    log.clear();
    // Moving to 20 to 30 reports both entering markers before both leaving ones, each group in the
    // order the markers were added, not by time.
    controller.setVisibleRange (20, 30);
    EXPECT_EQ (log, (std::vector<std::string> { "+late", "+later", "-early", "-second" }));

    log.clear();
    controller.setVisibleRange (0, 10);
    EXPECT_EQ (log, (std::vector<std::string> { "+early", "+second", "-late", "-later" }));
}

TEST_F (Markers, ListenerAddedLastHearsFirst)
{
    mxq::test::MarkerRecorder second { log, "second" };
    // The same listener is added twice, yet it is told only once, as the single "second+m" entry
    // shows.
    markers.addListener (&second);
    markers.addListener (&second);
    markers.addMarker (15, juce::Colours::red, "m");
    markers.updateVisibleMarkers();
    markers.removeListener (&second);

    // The listener added later is told first.
    EXPECT_EQ (log, (std::vector<std::string> { "second+m", "+m" }));
}

TEST_F (Markers, AMarkerThatDidNotChangeIsNotReportedAgain)
{
    markers.addMarker (15, juce::Colours::red, "m");
    markers.updateVisibleMarkers();
    // m at 15 stays inside 11 to 21, so the second update reports nothing.
    controller.setVisibleRange (11, 21);
    markers.updateVisibleMarkers();

    EXPECT_EQ (log, (std::vector<std::string> { "+m" }));
}

TEST_F (Markers, RemovingAVisibleMarkerReportsItWhileItStillExists)
{
    auto* marker = markers.addMarker (15, juce::Colours::red, "gone");
    markers.updateVisibleMarkers();
    // The leave report comes while the marker still exists, so listeners may read it.
    markers.removeMarker (marker);
    markers.removeMarker (marker); // no longer one of ours: ignored

    EXPECT_EQ (log, (std::vector<std::string> { "+gone", "-gone" }));
    EXPECT_TRUE (markers.getMarkers().isEmpty());
    // The reported set is emptied too, so no pointer to the removed marker is kept.
    EXPECT_TRUE (markers.getReportedVisibleMarkers().empty());
}

TEST_F (Markers, ANewMarkerWhereADeletedOneLivedIsReportedAsNew)
{
    // A ruler attached to the markers shows whether its flag follows the new marker.
    mxq::DataViewRuler ruler (controller, &markers);
    ruler.setSize (1000, 20);

    auto* first = markers.addMarker (15, juce::Colours::red, "first");
    markers.updateVisibleMarkers();
    markers.removeMarker (first);

    auto* second = markers.addMarker (16, juce::Colours::blue, "second");

    // When the address differs this run does not exercise reuse; the note says so without failing.
    if (second != first)
        std::cout << "(the allocator gave the new marker another address this time)\n";

    // Even when second reuses first's address, it must be reported as new, and the ruler must hold
    // one flag pointing at it.
    markers.updateVisibleMarkers();

    EXPECT_EQ (log, (std::vector<std::string> { "+first", "-first", "+second" }));
    ASSERT_EQ (ruler.getMarkerComponents().size(), 1);
    EXPECT_EQ (ruler.getMarkerComponents()[0]->getMarker(), second);
}

TEST_F (Markers, DestroyingTheControllerSendsNothing)
{
    std::vector<std::string> ownLog;
    mxq::test::MarkerRecorder own { ownLog };
    {
        DVMarkerController doomed (controller);
        doomed.addListener (&own);
        doomed.addMarker (15, juce::Colours::red, "m");
        doomed.updateVisibleMarkers();
        // The log is cleared after the enter report, so any entry left must come from destroying
        // the controller.
        ownLog.clear();
    }
    EXPECT_TRUE (ownLog.empty());

    mxq::test::ControllerRecorder stillThere;
    controller.addListener (&stillThere);
    controller.setVisibleRange (12, 22); // the dead marker controller is no longer told
    // The data view controller still notifies its other listeners and counts exactly one range
    // change.
    EXPECT_EQ (stillThere.rangeChanges, 1);
    controller.removeListener (&stillThere);
}

//==============================================================================
// Flags on the ruler: 1000 pixels wide showing 0 to 100
struct RulerFlags : public ::testing::Test
{
    void SetUp() override
    {
        controller.setTotalRange (0, 1000);
        controller.setVisibleRange (0, 100);
        // The ruler is created after the marker controller and reset in TearDown, before either
        // controller is destroyed.
        ruler = std::make_unique<mxq::DataViewRuler> (controller, &markers);
        ruler->setSize (1000, 24);
        // The marker at 50 maps to pixel 500.
        marker = markers.addMarker (50, juce::Colours::orange, "A");
        markers.updateVisibleMarkers();
    }

    void TearDown() override { ruler.reset(); }

    mxq::DVRulerMarkerComponent& flag() { return *ruler->getMarkerComponents().getFirst(); }

    DataViewController controller;
    DVMarkerController markers { controller };
    std::unique_ptr<mxq::DataViewRuler> ruler;
    DVMarker* marker = nullptr;
};

TEST_F (RulerFlags, SitsCentredOnItsMarkerAcrossTheRulersHeight)
{
    ASSERT_EQ (ruler->getMarkerComponents().size(), 1);
    // A 10-pixel flag centred on 500 starts at 495 and spans the ruler's 24-pixel height.
    EXPECT_EQ (flag().getBounds(), juce::Rectangle<int> (495, 0, 10, 24));
    EXPECT_EQ (flag().getParentComponent(), ruler.get());
    EXPECT_TRUE (flag().isVisible());
}

TEST_F (RulerFlags, DraggedTwentyPixelsRightMovesTheMarkerToTheNewCentre)
{
    // A 20-pixel drag to the right is 2 units at 10 pixels per unit, so 50 becomes 52; the 4-pixel
    // vertical move is ignored.
    flag().mouseDown (zoli_test::dragEventFor (flag(), { 5, 5 }, { 5, 5 }));
    flag().mouseDrag (zoli_test::dragEventFor (flag(), { 5, 5 }, { 25, 9 }));

    EXPECT_DOUBLE_EQ (marker->time, 52.0);
    EXPECT_EQ (flag().getX(), 495); // moves at the next layout

    // Shifting the view by 1 puts 52 at pixel 510, so the flag's left edge goes to 505.
    controller.setVisibleRange (1, 101);
    EXPECT_EQ (flag().getX(), 505);
}

TEST_F (RulerFlags, PressedAndReleasedWithoutMovingLeavesTheMarkerAlone)
{
    const auto at = zoli_test::dragEventFor (flag(), { 5, 5 }, { 5, 5 });
    flag().mouseDown (at);
    flag().mouseUp (at);
    // The time is compared exactly: a press and release at one point must not convert the position
    // to pixels and back.
    EXPECT_EQ (marker->time, 50.0);
}

TEST_F (RulerFlags, LeaveWithTheirMarkerAndIgnoreOthers)
{
    DVMarker stranger (50, juce::Colours::red, "x");
    // A marker the ruler has no flag for is ignored.
    ruler->markerRemoved (&stranger);
    EXPECT_EQ (ruler->getMarkerComponents().size(), 1);

    // 50 lies outside 60 to 160, so the flag leaves together with its marker.
    controller.setVisibleRange (60, 160);
    EXPECT_TRUE (ruler->getMarkerComponents().isEmpty());
}

TEST_F (RulerFlags, AreMadeForMarkersVisibleBeforeTheRulerCame)
{
    // This ruler is created after the marker was already reported visible, and it still builds a
    // flag for it at 495.
    mxq::DataViewRuler late (controller, &markers);
    late.setSize (1000, 24);
    ASSERT_EQ (late.getMarkerComponents().size(), 1);
    EXPECT_EQ (late.getMarkerComponents()[0]->getX(), 495);
}

TEST (RulerFlag, PaintsBandTriangleAndNothingOnceItsMarkerIsGone)
{
    DataViewController controller;
    controller.setVisibleRange (0, 100);
    // There is no marker controller here; the flag is built directly on a marker the test owns.
    mxq::DataViewRuler ruler (controller);
    ruler.setSize (1000, 24);

    auto marker = std::make_unique<DVMarker> (50, juce::Colour (0x80ff0000), "");
    mxq::DVRulerMarkerComponent flag (ruler, marker.get());
    flag.setSize (10, 24);

    auto image = flag.createComponentSnapshot (flag.getLocalBounds());
    // The pixel checks compare against the band colour alone, and against the band drawn over
    // itself where the triangle sits. Below the flag the pixel must be fully transparent.
    const auto band = juce::Colour (0x80ff0000);
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (1, 8), band));                    // band only
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (5, 2), band.overlaidWith (band), 4)); // band and triangle
    EXPECT_EQ (image.getPixelAt (5, 15).getAlpha(), 0);                                      // below the flag

    // Destroying the marker clears the flag's pointer, so the flag paints nothing and ignores the
    // drag that follows.
    marker.reset();
    EXPECT_EQ (flag.getMarker(), nullptr);
    image = flag.createComponentSnapshot (flag.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (5, 2).getAlpha(), 0);

    flag.mouseDown (zoli_test::dragEventFor (flag, { 5, 5 }, { 5, 5 }));
    flag.mouseDrag (zoli_test::dragEventFor (flag, { 5, 5 }, { 25, 5 })); // nothing to move, nothing to crash
}

} // namespace
