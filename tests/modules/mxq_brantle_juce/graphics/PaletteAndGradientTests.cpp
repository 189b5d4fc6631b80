#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    TEST (Palette, ColoursHoldTheirValues)
    {
        EXPECT_EQ (mxq::Palette::background.getARGB(),     0xff2e2d2cu);
        EXPECT_EQ (mxq::Palette::text.getARGB(),           0xffc0c0c0u);
        EXPECT_EQ (mxq::Palette::textBright.getARGB(),     0xffffffffu);
        EXPECT_EQ (mxq::Palette::selection.getARGB(),      0xff884c4fu);
    }

    // Derived from background at load; JUCE's HSB round trip gives 32, 32, 31.
    TEST (Palette, BackgroundDarkIsBackgroundAtSeventyPercentBrightness)
    {
        EXPECT_EQ (mxq::Palette::backgroundDark.getARGB(), 0xff20201fu);
    }

    //==============================================================================
    /** A software renderer that keeps every fill it is given, so a test can look
        at the gradient object itself rather than at blended pixels. */
    struct FillRecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        void setFill (const juce::FillType& fill) override
        {
            fills.push_back (fill);
            juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
        }

        std::vector<juce::FillType> fills;
    };

    struct GradientFillTest : public ::testing::Test
    {
        juce::Image image { juce::Image::ARGB, 60, 130, true };
        FillRecordingRenderer renderer { image };
        juce::Graphics g { renderer };

        const juce::ColourGradient& lastGradient() const
        {
            return *renderer.fills.back().gradient;
        }
    };

    // The bottom colour depends on how HSB components turn back into bytes:
    // JUCE 7 rounds them, which gives 0xff252423 (truncating would not).
    TEST_F (GradientFillTest, RunsFromTheColourAtTheTopToTheDarkenedColourAtTheBottom)
    {
        mxq::setVerticalGradientFill (g, { 0, 100, 50, 20 }, juce::Colour (0xff2e2d2c), 0.8f);

        ASSERT_FALSE (renderer.fills.empty());
        ASSERT_TRUE (renderer.fills.back().isGradient());

        const auto& gradient = lastGradient();
        EXPECT_FALSE (gradient.isRadial);
        EXPECT_EQ (gradient.getNumColours(), 2);
        EXPECT_EQ (gradient.getColour (0).getARGB(), 0xff2e2d2cu);
        EXPECT_EQ (gradient.getColour (1).getARGB(), 0xff252423u);
        EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 100.0f));
        EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 120.0f));
    }

    // The x of the area plays no part; only the vertical extent does.
    TEST_F (GradientFillTest, FillsAVerticalRampWhateverTheAreaX)
    {
        const juce::Rectangle<int> area { 30, 100, 20, 20 };
        mxq::setVerticalGradientFill (g, area, juce::Colour (0xff2e2d2c), 0.8f);
        g.fillRect (area);

        // Pixels are sampled at their centres, half a pixel into the ramp.
        const auto top = image.getPixelAt (40, 100);
        EXPECT_NEAR (top.getRed(),   0x2e, 1);
        EXPECT_NEAR (top.getGreen(), 0x2d, 1);
        EXPECT_NEAR (top.getBlue(),  0x2c, 1);

        const auto nearBottom = image.getPixelAt (40, 119);
        EXPECT_NEAR (nearBottom.getRed(),   0x25, 1);
        EXPECT_NEAR (nearBottom.getGreen(), 0x24, 1);
        EXPECT_NEAR (nearBottom.getBlue(),  0x23, 1);

        // Same colour across a row, darker going down.
        EXPECT_EQ (image.getPixelAt (31, 110), image.getPixelAt (48, 110));
        EXPECT_GT (image.getPixelAt (40, 102).getBrightness(), image.getPixelAt (40, 117).getBrightness());
    }

    TEST_F (GradientFillTest, OnlySetsTheFill)
    {
        mxq::setVerticalGradientFill (g, { 0, 0, 60, 130 }, juce::Colours::white, 0.8f);

        for (int y = 0; y < image.getHeight(); y += 10)
            EXPECT_EQ (image.getPixelAt (10, y).getAlpha(), 0) << "y = " << y;
    }
}
