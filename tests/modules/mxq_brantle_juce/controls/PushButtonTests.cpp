/*
 * Checks PushButton: its default style, and the layout of body, lamp and caption for each shape
 * and lamp style, down to zero-size and tiny buttons. It checks when the lamp counts as lit and
 * the rendered lamp and glow pixels. Caption tests scan rendered rows for ink to count lines and
 * find colours. A blink test pumps the message loop until the button's frame counter advances.
 * Helpers compare float rectangles within a tolerance and paint the button into a transparent
 * image.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "MessagePump.h"

namespace
{
    ::testing::AssertionResult sameRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        const float tolerance = 1.0e-3f;

        // Google Test's float macros don't take rectangles, so each edge is compared separately
        // within 1e-3.
        if (std::abs (actual.getX() - expected.getX()) <= tolerance
             && std::abs (actual.getY() - expected.getY()) <= tolerance
             && std::abs (actual.getWidth() - expected.getWidth()) <= tolerance
             && std::abs (actual.getHeight() - expected.getHeight()) <= tolerance)
            return ::testing::AssertionSuccess();

        // The failure message prints both rectangles, so a mismatch shows every edge at once.
        return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }

    bool isFinite (juce::Rectangle<float> r)
    {
        return std::isfinite (r.getX()) && std::isfinite (r.getY())
            && std::isfinite (r.getWidth()) && std::isfinite (r.getHeight());
    }

    juce::Image render (mxq::PushButton& button)
    {
        // `true` clears the image, so only what the button paints shows up in the pixels.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
        return image;
    }
}

TEST (PushButton, StartsWithTheDefaultStyle)
{
    const mxq::PushButton button;

    EXPECT_EQ (button.getName(), "unnamed");
    EXPECT_EQ (button.style.textHoverColour, juce::Colour (0xffffffff));
    EXPECT_EQ (button.style.textColour, juce::Colour (0xffc0c0c0));
    EXPECT_EQ (button.style.outlineColour, juce::Colour (0xff000000));
    EXPECT_EQ (button.style.faceColour, juce::Colour (0xff2a2a2a));
    EXPECT_EQ (button.style.indicatorColour, juce::Colour (0xffffff00));
    EXPECT_EQ (button.style.shape, 1);
    EXPECT_EQ (button.style.indicator, 2);
    EXPECT_FALSE (button.style.animate);
    EXPECT_FALSE (button.forceLit);
    EXPECT_EQ (button.style.font.getHeight(), 12.0f);
    EXPECT_FALSE (button.isBlinking());
}

TEST (PushButton, BorrowsTheSharedLookAndFeelOnlyForItsFont)
{
    // The probe holds one reference itself. Building a PushButton leaves the count where it was,
    // so the button keeps no lasting reference.
    const juce::SharedResourcePointer<mxq::LookAndFeelMX> probe;
    const int before = probe.getReferenceCount();

    const mxq::PushButton button;
    EXPECT_EQ (probe.getReferenceCount(), before);
}

TEST (PushButton, LampAndCaptionOfAFortyPixelButton)
{
    mxq::PushButton button;
    button.setBounds (0, 0, 40, 40);

    // The body is the bounds less 1 px all round. The lamp and caption numbers match fractions of
    // the 38 px body. The lamp is at x = 1 + 0.2 x 38 = 8.6, width 0.6 x 38 = 22.8, y = 1 + 0.15 x
    // 38 = 6.7, height 0.07 x 38 = 2.66. The caption starts 0.3 x 38 below the body top.
    EXPECT_TRUE (sameRect (button.getBodyArea(), { 1.0f, 1.0f, 38.0f, 38.0f }));
    EXPECT_TRUE (sameRect (button.getIndicatorPath().getBounds(), { 8.6f, 6.7f, 22.8f, 2.66f }));
    EXPECT_TRUE (sameRect (button.getTextArea(), { 1.0f, 12.4f, 38.0f, 26.6f }));
    EXPECT_FLOAT_EQ (button.getBevelSpread(), 1.0f);
}

namespace
{
    // A shape number, the caption area it should leave, and whether outline and face paths are
    // built.
    struct ShapeCase
    {
        int shape;
        juce::Rectangle<float> textArea;
        bool hasBody;
    };

    void PrintTo (const ShapeCase& c, std::ostream* os)   { *os << "shape " << c.shape; }

    struct PushButtonShapes : public ::testing::TestWithParam<ShapeCase> {};
}

// 100 x 40 with no lamp: body (1, 1, 98, 38).
TEST_P (PushButtonShapes, CutTheCaptionAreaAtThePointedEnd)
{
    const auto& c = GetParam();
    mxq::PushButton button;
    button.style.shape = c.shape;
    // With no lamp, only the shape cuts into the caption area.
    button.style.indicator = 0;
    button.setBounds (0, 0, 100, 40);

    EXPECT_TRUE (sameRect (button.getTextArea(), c.textArea));
    EXPECT_EQ (button.getOutlinePath().isEmpty(), ! c.hasBody);
    EXPECT_EQ (button.getFacePath().isEmpty(), ! c.hasBody);

    if (c.hasBody)
    {
        // The face sits about a pixel inside the outline, the innermost layer
        // inside the face.
        const auto face = button.getFacePath().getBounds();
        const auto inner = button.getInnerPath().getBounds();
        EXPECT_LT (face.getWidth(), button.getOutlinePath().getBounds().getWidth());
        EXPECT_LT (inner.getWidth(), face.getWidth());
        // The face is centred vertically on the 40 px button.
        EXPECT_EQ (face.getCentre().y, 20.0f);
    }
}

// Shapes 2, 4 and 6 cut the caption's left part (33 % or 20 % of the 98 px body). Shapes 3, 5 and
// 7 cut the right part. Shapes 8 and -1 build no body at all and leave the full caption area.
INSTANTIATE_TEST_SUITE_P (Shapes, PushButtonShapes, ::testing::Values (
    ShapeCase { 0, { 1.0f, 1.0f, 98.0f, 38.0f }, true },
    ShapeCase { 1, { 1.0f, 1.0f, 98.0f, 38.0f }, true },
    ShapeCase { 2, { 1.0f + 0.33f * 98.0f, 1.0f, 98.0f * 0.67f, 38.0f }, true },
    ShapeCase { 3, { 1.0f, 1.0f, 98.0f * 0.67f, 38.0f }, true },
    ShapeCase { 4, { 1.0f + 0.2f * 98.0f, 1.0f, 98.0f * 0.8f, 38.0f }, true },
    ShapeCase { 5, { 1.0f, 1.0f, 98.0f * 0.8f, 38.0f }, true },
    ShapeCase { 6, { 1.0f + 0.2f * 98.0f, 1.0f, 98.0f * 0.8f, 38.0f }, true },
    ShapeCase { 7, { 1.0f, 1.0f, 98.0f * 0.8f, 38.0f }, true },
    ShapeCase { 8, { 1.0f, 1.0f, 98.0f, 38.0f }, false },
    ShapeCase { -1, { 1.0f, 1.0f, 98.0f, 38.0f }, false }));

TEST (PushButton, TrianglesStretchOnlyTheOutlineTowardsTheTip)
{
    mxq::PushButton right;
    right.style.shape = 3;
    right.setBounds (0, 0, 100, 40);

    // x maps to 1.04 x: the tip at 99 moves out to about 103.
    EXPECT_GT (right.getOutlinePath().getBounds().getRight(), 100.0f);
    // The face keeps the unstretched tip, which stays inside the body's right edge of 99.
    EXPECT_LT (right.getFacePath().getBounds().getRight(), 99.0f);

    mxq::PushButton left;
    left.style.shape = 2;
    left.setBounds (0, 0, 100, 40);

    // x maps to 1.04 x - 0.04 w: the tip at 1 moves out beyond the left edge.
    EXPECT_LT (left.getOutlinePath().getBounds().getX(), 0.0f);
    // Here 1.04 x 1 - 0.04 x 100 = -2.96, while the face stays inside x = 1.
    EXPECT_GT (left.getFacePath().getBounds().getX(), 1.0f);
}

TEST (PushButton, TheDotLampSitsTenPixelsInWhateverTheBody)
{
    mxq::PushButton button;
    button.style.indicator = 1;
    button.setBounds (0, 0, 80, 30);

    // The dot lamp is 5 x 6, 10 px from the left and centred on the 30 px height.
    EXPECT_TRUE (sameRect (button.getIndicatorPath().getBounds(), { 10.0f, 12.0f, 5.0f, 6.0f }));
    // The caption starts at the dot's right edge (15) and runs to the body's right edge at 79.
    EXPECT_TRUE (sameRect (button.getTextArea(), { 15.0f, 1.0f, 64.0f, 28.0f }));
}

// The editor calls resized() on its button before giving it a size.
TEST (PushButton, ResizedWithoutAnAreaBuildsNothingAndStaysFinite)
{
    // Sizes 0 to 2 leave no room for a body once the 1 px margin is taken off.
    for (int size : { 0, 1, 2 })
    {
        mxq::PushButton button;
        button.setSize (size, size);
        button.resized();

        EXPECT_TRUE (std::isfinite (button.getBevelSpread())) << size;
        EXPECT_TRUE (button.getOutlinePath().isEmpty()) << size;
        EXPECT_TRUE (button.getFacePath().isEmpty()) << size;
        EXPECT_TRUE (button.getInnerPath().isEmpty()) << size;
        EXPECT_TRUE (isFinite (button.getTextArea())) << size;
        EXPECT_TRUE (isFinite (button.getIndicatorPath().getBounds())) << size;

        // Then given a size, it is built as usual.
        button.setSize (40, 40);
        // setSize itself triggers the rebuild, giving the same lamp bar as the 40 px case.
        EXPECT_TRUE (sameRect (button.getIndicatorPath().getBounds(), { 8.6f, 6.7f, 22.8f, 2.66f }));
    }
}

TEST (PushButton, SmallButtonsStayFinite)
{
    for (int size : { 3, 4, 5 })
    {
        mxq::PushButton button;
        button.setSize (size, size);

        for (const auto* path : { &button.getOutlinePath(), &button.getFacePath(), &button.getInnerPath() })
            EXPECT_TRUE (isFinite (path->getBounds())) << size;

        // Painting such small buttons must get through without failing.
        render (button);
    }
}

//==============================================================================
namespace
{
    struct LitCase
    {
        int indicator;
        bool toggled, forced, lit;
    };

    void PrintTo (const LitCase& c, std::ostream* os)
    {
        *os << "indicator " << c.indicator << (c.toggled ? " on" : " off") << (c.forced ? " forced" : "");
    }

    struct PushButtonLamp : public ::testing::TestWithParam<LitCase> {};
}

TEST_P (PushButtonLamp, LightsWithTheToggleStateOrWhenForced)
{
    const auto& c = GetParam();
    mxq::PushButton button;
    button.style.indicator = c.indicator;
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.forceLit = c.forced;

    EXPECT_EQ (button.isLit(), c.lit);
}

// Indicator 0 has no lamp, so neither the toggle nor forceLit lights it. Styles 1 to 3 light with
// the toggle.
INSTANTIATE_TEST_SUITE_P (States, PushButtonLamp, ::testing::Values (
    LitCase { 2, false, false, false },
    LitCase { 2, true,  false, true },
    LitCase { 2, false, true,  true },
    LitCase { 1, true,  false, true },
    LitCase { 3, true,  false, true },
    LitCase { 0, true,  false, false },
    LitCase { 0, false, true,  false }));

TEST (PushButton, LampColoursOffAndOn)
{
    mxq::PushButton button;
    button.setBounds (0, 0, 40, 40);

    // Well inside the lamp bar (8.6, 6.7, 22.8, 2.66).
    EXPECT_EQ (render (button).getPixelAt (20, 7), juce::Colour (0xff0d0d00));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (render (button).getPixelAt (20, 7), juce::Colour (0xffffff00));
}

TEST (PushButton, TheGlowSurroundsOnlyALitLamp)
{
    mxq::PushButton button;
    button.setBounds (0, 0, 40, 40);

    // Row 5 is just above the bar's top at 6.7, so only the glow can change this pixel.
    const auto dark = render (button).getPixelAt (20, 5);
    button.setToggleState (true, juce::dontSendNotification);
    const auto lit = render (button).getPixelAt (20, 5);

    EXPECT_GT (lit.getRed(), dark.getRed());
    EXPECT_GT (lit.getGreen(), dark.getGreen());
    // The default lamp colour is yellow, whose glow raises red and green only.
    EXPECT_LE (lit.getBlue(), dark.getBlue()) << "a yellow glow adds no blue";
}

TEST (PushButton, WithoutALampNothingLightsUp)
{
    mxq::PushButton plain, none;
    none.style.indicator = 0;

    for (auto* button : { &plain, &none })
        button->setBounds (0, 0, 40, 40);

    none.setToggleState (true, juce::dontSendNotification);
    // The indicator is changed after the bounds were set, so resized() is called to rebuild the
    // layout without a lamp.
    plain.style.indicator = 0;
    plain.resized();

    // `plain` is off and `none` is toggled on. With no lamp the two must render identically.
    const auto off = render (plain), on = render (none);

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (off.getPixelAt (x, y), on.getPixelAt (x, y)) << x << ", " << y;
}

//==============================================================================
namespace
{
    /** Counts the ink rows of a rendered caption and finds its colours. */
    struct Ink
    {
        // top and bottom are the first and last rows holding ink, or -1 if none. bands counts runs
        // of consecutive ink rows, one per caption line.
        int top = -1, bottom = -1, bands = 0;
        // Linear search over every ink pixel, which is enough for these small images.
        bool hasColour (juce::Colour c) const { return std::find (colours.begin(), colours.end(), c) != colours.end(); }
        std::vector<juce::Colour> colours;
    };

    Ink inkOf (mxq::PushButton& button, juce::Colour faceProbe)
    {
        const auto image = render (button);
        // Shrinking the rounded caption area by 2 px keeps the scan off the body's edges.
        const auto area = button.getTextArea().toNearestIntEdges().reduced (2);
        Ink ink;
        bool inBand = false;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            bool rowHasInk = false;

            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                // A pixel counts as ink when its brightness differs from the face colour by more
                // than 0.25. Anti-aliased fringes and the glow stay below that.
                if (std::abs (pixel.getBrightness() - faceProbe.getBrightness()) > 0.25f)
                {
                    rowHasInk = true;
                    ink.colours.push_back (pixel);
                }
            }

            if (rowHasInk)
            {
                if (ink.top < 0)
                    ink.top = y;

                ink.bottom = y;
            }

            // A band is counted on each change from a blank row to an ink row.
            if (rowHasInk && ! inBand)
                ++ink.bands;

            inBand = rowHasInk;
        }

        return ink;
    }
}

TEST (PushButton, CaptionSplitsIntoTwoLinesAtTheFirstSpace)
{
    mxq::PushButton button;
    button.style.indicator = 0;
    button.setBounds (0, 0, 90, 50);
    const auto face = juce::Colour (0xff2a2a2a);

    button.setButtonText ("Master Level");
    const auto twoLines = inkOf (button, face);
    // The text splits at the space, giving two separate rows of ink.
    EXPECT_EQ (twoLines.bands, 2);

    button.setButtonText ("Master");
    const auto oneLine = inkOf (button, face);
    EXPECT_EQ (oneLine.bands, 1);
    // Two lines must cover more rows than one line plus a 4-row gap.
    EXPECT_GT (twoLines.bottom - twoLines.top, oneLine.bottom - oneLine.top + 4);
}

TEST (PushButton, ATrailingSpaceDrawsTheSameSingleLine)
{
    mxq::PushButton withSpace, without;

    for (auto* button : { &withSpace, &without })
        button->setBounds (0, 0, 40, 40);

    // A space at the end leaves an empty second line, which must draw nothing, so the pixels match
    // exactly.
    withSpace.setButtonText ("ON ");
    without.setButtonText ("ON");

    const auto a = render (withSpace), b = render (without);

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}

TEST (PushButton, ALitStyleThreeButtonShowsItInTheCaption)
{
    mxq::PushButton button;
    button.style.indicator = 3;
    button.setButtonText ("ON");
    button.setBounds (0, 0, 60, 40);

    // Style 3 draws no lamp bar. It shows being lit in the caption instead.
    EXPECT_TRUE (button.getIndicatorPath().isEmpty());

    const auto face = juce::Colour (0xff2a2a2a);
    const auto yellow = juce::Colour (0xffffff00);
    EXPECT_FALSE (inkOf (button, face).hasColour (yellow));

    button.setToggleState (true, juce::dontSendNotification);
    // Once toggled, some caption ink takes the lamp's yellow.
    EXPECT_TRUE (inkOf (button, face).hasColour (yellow));
}

//==============================================================================
TEST (PushButton, BlinksOnlyWhileAnimateIsSet)
{
    mxq::PushButton button;
    button.setToggleState (true, juce::dontSendNotification);
    button.setBounds (0, 0, 40, 40);
    // A toggled button doesn't blink until animate is set.
    EXPECT_FALSE (button.isBlinking());

    button.style.animate = true;
    // resized() picks up the style change and starts blinking.
    button.resized();
    ASSERT_TRUE (button.isBlinking());

    // Each tick flips the lamp.
    zoli_test::pumpMessagesUntil ([&] { return button.getFrameCounter() >= 2; }, 5000);

    ASSERT_GE (button.getFrameCounter(), 2);
    // The lamp is lit on even frame counts and dark on odd ones.
    EXPECT_EQ (button.isLit(), button.getFrameCounter() % 2 == 0);

    button.style.animate = false;
    // Clearing animate and calling resized() again stops the blinking.
    button.resized();
    EXPECT_FALSE (button.isBlinking());
}
