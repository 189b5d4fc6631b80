/*
 * Checks the controller that holds the total and visible time spans, the follow mode and the
 * listeners, together with the selection built on it. A table of cases sets up a fixture, resets
 * the recorder's counts and performs one action. Each case then compares the visible span, the
 * follow mode and the number of range and selection notifications, plus an optional extra check.
 * Separate tests cover listener order, duplicate listeners, removal during a notification and the
 * notification sent when following stops.
 */
#include "DataViewTestSupport.h"

#include <functional>

namespace
{

using mxq::DataViewController;

struct ControllerFixture
{
    ControllerFixture()  { controller.addListener (&recorder); }
    ~ControllerFixture() { controller.removeListener (&recorder); }

    DataViewController controller;
    // The selection is built on the controller, and its changes reach the recorder through the
    // controller's listeners.
    mxq::DataViewSelection selection { controller };
    mxq::test::ControllerRecorder recorder;
};

struct ControllerCase
{
    const char* name;
    std::function<void (ControllerFixture&)> setUp;   // before the recorder counts
    std::function<void (ControllerFixture&)> act;
    // Expected visible span and follow mode after act; a fresh controller shows 0 to 1, which the
    // selection cases leave alone.
    double start, end;
    int followMode;
    // Range notifications sent during act alone.
    int rangeChanges;
    int selectionChanges = 0;
    std::function<void (ControllerFixture&)> check = {};
};

void PrintTo (const ControllerCase& c, std::ostream* os) { *os << c.name; }

void spans (ControllerFixture& f, double totalStart, double totalEnd, double start, double end)
{
    f.controller.setTotalRange (totalStart, totalEnd);
    f.controller.setVisibleRange (start, end);
}

// Worked numbers: a fraction of 1.5 shows the whole 0 to 100, and -0.2 falls back to the minimum
// length, 10 to 15. A fraction of 0.9 gives 90, cut to the maximum 40, so 10 to 50. Limits of 20
// and 10 give length 10. With keep-inside, centring a 20-long span on 0 or 100 gives 0 to 20 or 80
// to 100. Placing time 20 at pixel 50 of 100 with a span of 10 gives 15 to 25. Following the end
// pins a 20-long span to 180 to 200 once the total grows to 200.
const ControllerCase controllerCases[] = {
    { "totalSpanOfZeroGivesAFractionOfOne",
      [] (auto& f) { spans (f, 5, 5, 0, 1); },
      [] (auto&) {},
      0, 1, DataViewController::none, 0, 0,
      [] (auto& f) { EXPECT_EQ (f.controller.getVisibleFraction(), 1.0); } },

    { "fractionAboveOneShowsEverythingInShowAllMode",
      [] (auto& f) { spans (f, 0, 100, 10, 30); },
      [] (auto& f) { f.controller.setVisibleFraction (1.5); },
      0, 100, DataViewController::showAll, 1 },

    { "negativeFractionFallsBackToTheMinimumLength",
      [] (auto& f) { spans (f, 0, 100, 10, 30); f.controller.setLengthLimits (5, 1000); },
      [] (auto& f) { f.controller.setVisibleFraction (-0.2); },
      10, 15, DataViewController::none, 1 },

    { "fractionCutByTheMaximumLength",
      [] (auto& f) { spans (f, 0, 100, 10, 30); f.controller.setLengthLimits (0, 40); },
      [] (auto& f) { f.controller.setVisibleFraction (0.9); },
      10, 50, DataViewController::none, 1 },

    { "minimumAboveMaximumLeavesTheMaximum",
      [] (auto& f) { spans (f, 0, 100, 0, 5); },
      [] (auto& f) { f.controller.setLengthLimits (20, 10); },
      0, 10, DataViewController::none, 1 },

    { "keepInsideCentredOnTotalStart",
      [] (auto& f) { spans (f, 0, 100, 40, 60); f.controller.setKeepInsideTotalRange (true); },
      [] (auto& f) { f.controller.centreOnTime (0); },
      0, 20, DataViewController::none, 1 },

    { "keepInsideCentredOnTotalEnd",
      [] (auto& f) { spans (f, 0, 100, 40, 60); f.controller.setKeepInsideTotalRange (true); },
      [] (auto& f) { f.controller.centreOnTime (100); },
      80, 100, DataViewController::none, 1 },

    { "keepInsideWithASpanLongerThanTheTotalStartsAtTotalStart",
      [] (auto& f) { spans (f, 0, 10, 5, 35); },
      [] (auto& f) { f.controller.setKeepInsideTotalRange (true); },
      0, 30, DataViewController::none, 1 },

    { "centringOnTheCentreChangesNothingAndSendsNothing",
      [] (auto& f) { spans (f, 0, 100, 0, 8); },
      [] (auto& f) { f.controller.centreOnTime (4); },
      0, 8, DataViewController::none, 0 },

    { "placeTimeAtPixelPutsTheAnchorUnderThePixelAndLeavesShowAll",
      [] (auto& f) { spans (f, 0, 10, 0, 10); f.controller.setFollowMode (DataViewController::showAll); },
      [] (auto& f) { f.controller.placeTimeAtPixel (100, 50, 20); },
      15, 25, DataViewController::none, 1 },

    { "placeTimeAtPixelWithWidthZeroChangesNothing",
      [] (auto& f) { spans (f, 0, 100, 0, 10); },
      [] (auto& f) { f.controller.placeTimeAtPixel (0, 50, 20); },
      0, 10, DataViewController::none, 0 },

    { "notFiniteInputsChangeNothing",
      [] (auto& f) { spans (f, 0, 100, 0, 10); },
      [] (auto& f) {
          // Each call gets a NaN or infinite argument and must be ignored: no span change, no
          // notification, and the total end stays 100.
          const auto nan = std::numeric_limits<double>::quiet_NaN();
          const auto inf = std::numeric_limits<double>::infinity();
          f.controller.centreOnTime (nan);
          f.controller.placeTimeAtPixel (100, inf, 3);
          f.controller.setVisibleFraction (nan);
          f.controller.setVisibleRange (nan, 4);
          f.controller.setTotalRange (0, inf);
          f.controller.setLengthLimits (nan, 3);
      },
      0, 10, DataViewController::none, 0,  0,
      [] (auto& f) { EXPECT_EQ (f.controller.getTotalEnd(), 100.0); } },

    { "followEndPinsTheSpanToTheTotalEnd",
      [] (auto& f) { spans (f, 0, 100, 10, 30); },
      [] (auto& f) { f.controller.setFollowMode (DataViewController::followEnd); f.controller.setTotalRange (0, 200); },
      180, 200, DataViewController::followEnd, 2 },

    { "maximumLengthInFollowEndKeepsTheEnd",
      [] (auto& f) { spans (f, 0, 100, 50, 100); f.controller.setFollowMode (DataViewController::followEnd); },
      [] (auto& f) { f.controller.setLengthLimits (0, 20); },
      80, 100, DataViewController::followEnd, 1 },

    { "fractionInFollowEndStaysPinnedToTheEnd",
      [] (auto& f) { spans (f, 0, 100, 80, 100); f.controller.setFollowMode (DataViewController::followEnd); },
      [] (auto& f) { f.controller.setVisibleFraction (0.5); },
      50, 100, DataViewController::followEnd, 1 },

    { "fractionInShowAllHasNoEffect",
      [] (auto& f) { spans (f, 0, 100, 0, 100); f.controller.setFollowMode (DataViewController::showAll); },
      [] (auto& f) { f.controller.setVisibleFraction (0.5); },
      0, 100, DataViewController::showAll, 0 },

    { "setStartOnAnActiveSelectionWithTheSameStartSendsNothing",
      [] (auto& f) { f.selection.setStart (3); f.selection.setEnd (7); },
      [] (auto& f) { f.selection.setStart (3); },
      0, 1, DataViewController::none, 0, 0,
      [] (auto& f) { EXPECT_EQ (f.selection.getRange(), juce::Range<double> (3, 7)); } },

    { "setStartOnAnInactiveSelectionCollapsesItOntoThatTime",
      [] (auto& f) { f.selection.setStart (3); f.selection.setEnd (7); f.selection.clear(); },
      [] (auto& f) { f.selection.setStart (3); },
      0, 1, DataViewController::none, 0, 1,
      [] (auto& f) {
          // Setting the start of a cleared selection makes it active again, collapsed to zero
          // length at that time.
          EXPECT_TRUE (f.selection.isActive());
          EXPECT_EQ (f.selection.getStart(), 3.0);
          EXPECT_EQ (f.selection.getEnd(), 3.0);
      } },

    { "setEndBeforeTheStartKeepsTheOrderedRange",
      [] (auto& f) { f.selection.setStart (9); },
      [] (auto& f) { f.selection.setEnd (2); },
      0, 1, DataViewController::none, 0, 1,
      [] (auto& f) {
          // Start and end keep the order they were set in, while getRange returns them sorted.
          EXPECT_EQ (f.selection.getStart(), 9.0);
          EXPECT_EQ (f.selection.getEnd(), 2.0);
          EXPECT_EQ (f.selection.getRange(), juce::Range<double> (2, 9));
      } },

    { "clearingKeepsTheTimesAndSendsOnce",
      [] (auto& f) { f.selection.setStart (1); f.selection.setEnd (2); },
      [] (auto& f) { f.selection.clear(); f.selection.clear(); },
      0, 1, DataViewController::none, 0, 1,
      [] (auto& f) {
          // Clearing only deactivates: the stored times survive, and the second clear sends
          // nothing.
          EXPECT_FALSE (f.selection.isActive());
          EXPECT_EQ (f.selection.getEnd(), 2.0);
      } },
};

class DataViewControllerCases : public ::testing::TestWithParam<ControllerCase> {};

TEST_P (DataViewControllerCases, LeaveTheSpanModeAndNotifications)
{
    const auto& c = GetParam();
    ControllerFixture f;
    c.setUp (f);
    // Counts are reset after setUp, so only what act sends is compared.
    f.recorder.rangeChanges = f.recorder.selectionChanges = 0;

    c.act (f);

    EXPECT_EQ (f.controller.getVisibleStart(), c.start);
    EXPECT_EQ (f.controller.getVisibleEnd(), c.end);
    EXPECT_EQ (f.controller.getFollowMode(), c.followMode);
    EXPECT_EQ (f.recorder.rangeChanges, c.rangeChanges);
    EXPECT_EQ (f.recorder.selectionChanges, c.selectionChanges);

    if (c.check)
        c.check (f);
}

INSTANTIATE_TEST_SUITE_P (Cases, DataViewControllerCases, ::testing::ValuesIn (controllerCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (DataViewControllerListeners, AreCalledLastAddedFirstAndOnlyOnceEach)
{
    std::vector<std::string> log;
    DataViewController controller;
    // Each recorder writes its prefix and the event name into the shared log.
    mxq::test::ControllerRecorder first (&log, "first "), second (&log, "second ");

    controller.addListener (&first);
    controller.addListener (&second);
    // Adding first again is ignored: it is still called once, and after second, so it keeps its
    // original place.
    controller.addListener (&first);
    controller.setVisibleRange (2, 3);

    EXPECT_EQ (log, (std::vector<std::string> { "second range", "first range" }));

    controller.removeListener (&second);
    controller.setVisibleRange (4, 5);
    // With second removed, only first hears the change, adding one entry to the log.
    EXPECT_EQ (log.back(), "first range");
    EXPECT_EQ (log.size(), 3u);
}

TEST (DataViewControllerListeners, ListenerRemovedDuringTheWalkIsNotCalled)
{
    DataViewController controller;

    struct Remover : public mxq::test::ControllerRecorder
    {
        void visibleRangeChanged() override
        {
            ControllerRecorder::visibleRangeChanged();
            controller->removeListener (victim);
        }

        DataViewController* controller = nullptr;
        ControllerRecorder* victim = nullptr;
    };

    mxq::test::ControllerRecorder victim;
    Remover remover;
    remover.controller = &controller;
    remover.victim = &victim;

    controller.addListener (&victim);
    controller.addListener (&remover); // called first
    controller.setVisibleRange (1, 2);

    // Listeners are called last-added first, so remover runs before victim and removes it
    // mid-walk; victim must not be called afterwards.
    EXPECT_EQ (remover.rangeChanges, 1);
    EXPECT_EQ (victim.rangeChanges, 0);
}

TEST (DataViewControllerListeners, SelectionDragStartTellsEveryoneEvenWithoutAChange)
{
    DataViewController controller;
    mxq::test::ControllerRecorder recorder;
    controller.addListener (&recorder);
    controller.setTotalRange (0, 10);
    controller.setFollowMode (DataViewController::showAll);
    recorder.rangeChanges = 0;

    // Neither span changes, yet leaving show-all must notify once, the single range notification
    // the channel view's drag test also expects.
    controller.stopFollowingAndNotify();

    EXPECT_EQ (controller.getFollowMode(), DataViewController::none);
    EXPECT_EQ (recorder.rangeChanges, 1);
    controller.removeListener (&recorder);
}

} // namespace
