/*
 * Checks the vertical value axis of a channel view: which round values it labels at which pixel
 * rows for a given channel range, height and top margin, how it picks a label step, what it paints
 * and how it reports mouse hover to its view. Each test builds a controller, a fake channel with
 * set bounds and a view over that channel, then sizes an axis on that view and reads the labels
 * laid out for that size.
 */
#include "DataViewTestSupport.h"
#include "FakeDataChannel.h"

namespace
{

using mxq::DataChannelVerticalAxis;
using Labels = std::vector<std::pair<int, std::string>>;

// One layout case: channel bounds, axis height and top margin, and the expected (row, text)
// labels; rows count from below the top margin, so "belowTheNameStrip" expects the rows of
// "zeroToSevenOver90" with 20 pixels more height.
struct AxisCase
{
    const char* name;
    double minimum, maximum;
    int height, topMargin;
    Labels expected;
};

void PrintTo (const AxisCase& c, std::ostream* os) { *os << c.name; }

// The cases fit a label count of height / 30, so 300 pixels allow 10 labels and 90 allow 3. Over
// 90 pixels, 0 to 7 then steps by 3, and label 6 sits at 90 × 1/7 ≈ 12.9, row 13. A value on the
// bottom row itself gets no label, and equal bounds or fewer than 30 pixels give none.
const AxisCase axisCases[] = {
    { "zeroToOneOver300", 0, 1, 300, 0,
      { { 0, "1" }, { 30, "0.9" }, { 60, "0.8" }, { 90, "0.7" }, { 120, "0.6" },
        { 150, "0.5" }, { 180, "0.4" }, { 210, "0.3" }, { 240, "0.2" }, { 270, "0.1" } } },
    { "zeroToSevenOver90", 0, 7, 90, 0, { { 13, "6" }, { 51, "3" } } },
    { "belowTheNameStrip", 0, 7, 110, 20, { { 13, "6" }, { 51, "3" } } },
    { "zeroIsPrintedAsZero", -0.7, 0.3, 300, 0,
      { { 0, "0.3" }, { 30, "0.2" }, { 60, "0.1" }, { 90, "0" }, { 120, "-0.1" }, { 150, "-0.2" },
        { 180, "-0.3" }, { 210, "-0.4" }, { 240, "-0.5" }, { 270, "-0.6" } } },
    { "equalBounds", 5, 5, 300, 0, {} },
    { "under30Pixels", 0, 1, 29, 0, {} },
};

class AxisLayout : public ::testing::TestWithParam<AxisCase> {};

TEST_P (AxisLayout, PutsRoundValuesAtTheirHeights)
{
    const auto& c = GetParam();
    mxq::DataViewController controller;
    mxq::test::FakeDataChannel channel;
    channel.minimum = c.minimum;
    channel.maximum = c.maximum;
    mxq::DataChannelView view (controller, nullptr, &channel);
    DataChannelVerticalAxis axis (view, c.topMargin);
    axis.setSize (60, c.height);

    Labels actual;

    for (auto& label : axis.getLabels())
        actual.emplace_back (label.y, label.text.toStdString());

    EXPECT_EQ (actual, c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, AxisLayout, ::testing::ValuesIn (axisCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Shrinking the axis to its top margin leaves no value area; the labels of the previous size are
// expected to stay.
TEST (AxisLayout, KeepsItsLabelsWhileThereIsNoValueArea)
{
    mxq::DataViewController controller;
    mxq::test::FakeDataChannel channel;
    channel.maximum = 1;
    mxq::DataChannelView view (controller, nullptr, &channel);
    DataChannelVerticalAxis axis (view, 20);
    axis.setSize (60, 320);
    const auto before = axis.getLabels().size();
    ASSERT_GT (before, 0);

    axis.setSize (60, 20);
    EXPECT_EQ (axis.getLabels().size(), before);
}

TEST (AxisLayout, EndsForAStepFarBelowTheValuesSize)
{
    mxq::DataViewController controller;
    mxq::test::FakeDataChannel channel;
    mxq::DataChannelView view (controller, nullptr, &channel);
    DataChannelVerticalAxis axis (view, 0);

    for (auto [minimum, maximum] : { std::pair (1.0e9, 1.0e9 + 1.0e-3), std::pair (1.0e20, 1.0e20 + 1.0e5),
                                     std::pair (-1.0e300, 1.0e300), std::pair (0.0, 1.0e-300) })
    {
        channel.minimum = minimum;
        channel.maximum = maximum;
        // Going to 301 and back to 300 makes each pair lay out anew, since JUCE only calls resized
        // when the size really changes.
        axis.setSize (60, 301);
        axis.setSize (60, 300);

        EXPECT_LE (axis.getLabels().size(), 11) << minimum;

        for (auto& label : axis.getLabels())
        {
            EXPECT_GE (label.y, 0);
            EXPECT_LT (label.y, 300);
        }
    }
}

TEST (AxisSteps, AreOneToTenTimesAPowerOfTen)
{
    // Each tuple is (label count, range, expected step). The step is the smallest 1 to 10 times a
    // power of ten not below range / count: 1000 / 4 = 250 gives 300, and 7 / 3 ≈ 2.33 gives 3. No
    // labels or no range gives 0.
    const std::tuple<int, double, double> steps[] = {
        { 10, 1.0, 0.1 }, { 3, 7.0, 3.0 }, { 4, 1000.0, 300.0 }, { 10, 0.05, 0.005 }, { 7, 7.0, 1.0 },
        { 0, 1.0, 0.0 }, { 10, 0.0, 0.0 },
    };

    for (auto [maxLabels, range, step] : steps)
        EXPECT_DOUBLE_EQ (DataChannelVerticalAxis::getNiceStep (maxLabels, range), step) << maxLabels << " " << range;

    EXPECT_EQ (DataChannelVerticalAxis::roundUpToMultiple (7, 3), 9.0);
    EXPECT_EQ (DataChannelVerticalAxis::roundUpToMultiple (6, 3), 6.0);
}

TEST (AxisPaint, DrawsTicksAtTheRightEdgeAndTellsTheViewOfTheMouse)
{
    mxq::DataViewController controller;
    mxq::test::FakeDataChannel channel;
    channel.maximum = 7;
    mxq::DataChannelView view (controller, nullptr, &channel);
    DataChannelVerticalAxis axis (view, 20);
    axis.setSize (60, 110);

    // With the 20-pixel margin, label rows 13 and 51 land on image rows 33 and 71. The tick at x
    // 58 of 60 takes the channel colour, row 71 shows the background's 0.2 contrast at x 20, and
    // rows between labels stay transparent.
    const auto image = axis.createComponentSnapshot (axis.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (58, 20 + 13), channel.colour, 2));
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (20, 20 + 51), mxq::Palette::background.contrasting (0.2f), 2));
    EXPECT_EQ (image.getPixelAt (20, 20 + 40).getAlpha(), 0);

    axis.mouseEnter (zoli_test::dragEventFor (axis, {}, {}));
    EXPECT_EQ (view.getHoveredAxis(), &axis);
    axis.mouseExit (zoli_test::dragEventFor (axis, {}, {}));
    EXPECT_EQ (view.getHoveredAxis(), nullptr);

    {
        // An axis destroyed while hovered must leave the view with no hovered axis.
        DataChannelVerticalAxis shortLived (view, 20);
        shortLived.mouseEnter (zoli_test::dragEventFor (shortLived, {}, {}));
    }
    EXPECT_EQ (view.getHoveredAxis(), nullptr);
}

} // namespace
