/*
 * Checks the small arrow path and the button that draws it. pointsOf flattens a path into its
 * start and line-to points so each table row can compare them exactly: the apex first, then the
 * two base points, for one box and one direction. The button test paints 20×20 snapshots and
 * samples single pixels for outline, face and arrow.
 */
#include "TopBarTestSupport.h"

namespace
{
    // Only subpath starts and straight segments are kept; for those elements x1 and y1 are the
    // point itself, and curves or close markers would add nothing here.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        juce::Path::Iterator it (path);

        while (it.next())
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.push_back ({ it.x1, it.y1 });

        return points;
    }

    struct ArrowRow
    {
        int direction;
        std::vector<juce::Point<float>> points;
    };

    class SmallArrowPath : public ::testing::TestWithParam<ArrowRow> {};

    TEST_P (SmallArrowPath, IsTheApexThenTheTwoBasePoints)
    {
        const auto& row = GetParam();
        // Box x 10, y 20, width 8, height 6: centre x 14, right 18, bottom 26, middle y 23;
        // direction 0 puts the apex at the top middle (14, 20) and the base along the bottom from
        // 10 to 18.
        const auto path = mxq::createSmallArrowPath (row.direction, { 10.0f, 20.0f, 8.0f, 6.0f });
        EXPECT_EQ (pointsOf (path), row.points);
        // Directions 5 and -1 must yield a path that is truly empty, not merely one without
        // points.
        EXPECT_EQ (path.isEmpty(), row.points.empty());
    }

    INSTANTIATE_TEST_SUITE_P (Directions, SmallArrowPath, ::testing::Values (
        ArrowRow { 0, { { 14, 20 }, { 10, 26 }, { 18, 26 } } },
        ArrowRow { 1, { { 14, 26 }, { 10, 20 }, { 18, 20 } } },
        ArrowRow { 2, { { 10, 23 }, { 18, 20 }, { 18, 26 } } },
        ArrowRow { 3, { { 18, 23 }, { 10, 20 }, { 10, 26 } } },
        ArrowRow { 5, {} },
        ArrowRow { -1, {} }));

    juce::Image paintButton (mxq::ButtonWithSmallArrow& button)
    {
        // At scale 1.0 snapshot pixels match component coordinates, so the sampled points below
        // fall where the outline, face and arrow are drawn.
        button.setBounds (0, 0, 20, 20);
        return button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    }

    TEST (ButtonWithSmallArrow, FramedDrawsItsFaceAndOutlineUnframedOnlyTheArrow)
    {
        mxq::ButtonWithSmallArrow framed ("arrow", 1, true), plain ("arrow", 1, false), none ("arrow", 5, true);

        const auto framedImage = paintButton (framed);
        EXPECT_EQ (framedImage.getPixelAt (0, 10).getARGB(), mxq::Palette::text.getARGB());     // outline
        EXPECT_EQ (framedImage.getPixelAt (2, 17).getARGB(), mxq::Palette::background.getARGB()); // face
        EXPECT_EQ (framedImage.getPixelAt (10, 6).getARGB(), mxq::Palette::text.getARGB());     // arrow, near its base

        const auto plainImage = paintButton (plain);
        // An unframed button leaves the edge transparent: no outline and no face.
        EXPECT_EQ (plainImage.getPixelAt (0, 10).getAlpha(), 0);
        EXPECT_EQ (plainImage.getPixelAt (10, 6).getARGB(), mxq::Palette::text.getARGB());

        // No arrow for an unknown direction: only the frame and its face.
        const auto noneImage = paintButton (none);
        EXPECT_EQ (noneImage.getPixelAt (10, 6).getARGB(), mxq::Palette::background.getARGB());
    }
}
