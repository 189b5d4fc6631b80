/*
 * Checks the overview strip against a controller: how it maps times to pixels, where it outlines
 * the visible span, and how a press or drag moves that span. Each test builds a fixture whose
 * constructor sets the total and visible ranges before sizing the overview. It then reads pixel
 * positions, a snapshot or the controller's new range.
 */
#include "DataViewTestSupport.h"

namespace
{

using mxq::DataViewController;

struct OverviewFixture
{
    OverviewFixture (double totalStart, double totalEnd, double start, double end, int width)
    {
        controller.setTotalRange (totalStart, totalEnd);
        controller.setVisibleRange (start, end);
        overview.setSize (width, 20);
    }

    void clickAt (float x)
    {
        const juce::Point<float> at (x, 10);
        overview.mouseDown (zoli_test::dragEventFor (overview, at, at));
    }

    juce::Image snapshot() { return overview.createComponentSnapshot (overview.getLocalBounds(), true, 1.0f); }

    DataViewController controller;
    mxq::DataViewOverview overview { controller };
};

TEST (DataViewOverview, OutlinesTheVisibleSpanAndCentresItOnAClick)
{
    OverviewFixture f (0, 100, 20, 30, 200);
    // 0 to 100 over 200 pixels gives 2 pixels per unit, so time 20 maps to pixel 40 and pixel 100
    // maps back to time 50.
    EXPECT_EQ (f.overview.timeToPixel (20), 40.0);
    EXPECT_EQ (f.overview.timeToPixel (30), 60.0);
    EXPECT_EQ (f.overview.pixelToTime (100), 50.0);

    const auto image = f.snapshot();
    const auto outline = mxq::Palette::text;
    // Column 40 is the outline's left edge and 59 its right, the last column before 60; both
    // inside and outside the outline the snapshot stays transparent.
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (40, 10), outline, 1));
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (59, 10), outline, 1));
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (50, 0), outline, 1));
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (39, 10).getAlpha(), 0);

    // Pixel 100 is time 50, and the span keeps its length of 10 centred there, giving 45 to 55.
    f.clickAt (100);
    EXPECT_EQ (f.controller.getVisibleStart(), 45.0);
    EXPECT_EQ (f.controller.getVisibleEnd(), 55.0);

    f.overview.mouseDrag (zoli_test::dragEventFor (f.overview, { 100, 10 }, { 160, 10 }));
    EXPECT_EQ (f.controller.getVisibleStart(), 75.0);
}

TEST (DataViewOverview, CoversAVisibleSpanReachingBeyondTheData)
{
    OverviewFixture f (0, 100, 90, 120, 120);
    // The scale covers the visible span as well as the data, 0 to 120 over 120 pixels, so time 120
    // lands on the right edge and time 90 on pixel 90.
    EXPECT_EQ (f.overview.timeToPixel (120), 120.0);

    const auto image = f.snapshot();
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (119, 10), mxq::Palette::text, 1));
    EXPECT_TRUE (mxq::test::closeColours (image.getPixelAt (90, 10), mxq::Palette::text, 1));
}

TEST (DataViewOverview, WithoutWidthOrExtentCentresOnZeroAndDrawsNoOutline)
{
    {
        OverviewFixture f (0, 100, 20, 30, 0);
        f.clickAt (10);
        EXPECT_EQ (f.controller.getVisibleStart(), -5.0);
        EXPECT_EQ (f.controller.getVisibleEnd(), 5.0);
    }
    {
        OverviewFixture f (7, 7, 7, 7, 100);
        EXPECT_EQ (f.overview.timeToPixel (7), 0.0);
        const auto image = f.snapshot();

        for (int x = 0; x < 100; ++x)
            EXPECT_EQ (image.getPixelAt (x, 10).getAlpha(), 0) << x;

        f.clickAt (50);
        EXPECT_EQ (f.controller.getVisibleStart(), 0.0);
    }
}

} // namespace
