/*
 * Checks the glow a PushButton draws around its lamp. One paint is recorded, and only its radial
 * gradient fills are kept, since only the glow uses one. Cases vary the lamp colour, the toggle
 * state and forceLit. A lamp lit by either toggle or forceLit must give exactly one glow with the
 * expected centre, radius and colours. An unlit one must give none.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "../look_and_feel/RecordingContext.h"

namespace
{
    struct GlowCase
    {
        // The case label printed on failure.
        const char* what;
        juce::uint32 indicatorColour;
        bool toggled, forceLit;
        bool glows;
    };

    void PrintTo (const GlowCase& c, std::ostream* os)   { *os << c.what; }

    struct PushButtonGlow : public ::testing::TestWithParam<GlowCase> {};

    /** The radial gradients a paint of the button fills with: only the glow is one. */
    std::vector<juce::ColourGradient> radialFills (mxq::PushButton& button)
    {
        mxq::test::RecordingContext context;

        {
            // The Graphics lives in its own scope, so painting has finished before the recorded
            // ops are read.
            juce::Graphics g (context);
            button.paintEntireComponent (g, false);
        }

        std::vector<juce::ColourGradient> result;

        for (const auto& op : context.ops)
            if (auto* gradient = op.gradient(); gradient != nullptr && gradient->isRadial)
                result.push_back (*gradient);

        return result;
    }
}

// The glow starts at alpha byte 12 (0.05 of full, truncated), whatever JUCE's
// float-to-byte rounding would make of 0.05, and fades out one lamp width away.
TEST_P (PushButtonGlow, FadesFromAFaintLampColourAroundALitLamp)
{
    const auto& c = GetParam();
    mxq::PushButton button;
    button.style.indicatorColour = juce::Colour (c.indicatorColour);
    button.setBounds (0, 0, 40, 40);
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.forceLit = c.forceLit;

    const auto fills = radialFills (button);

    if (! c.glows)
    {
        EXPECT_TRUE (fills.empty());
        return;
    }

    ASSERT_EQ (fills.size(), 1u);
    const auto& glow = fills.front();

    // The lamp bar of a 40 x 40 button is (8.6, 6.7, 22.8, 2.66).
    const juce::Point<float> lampCentre { 20.0f, 6.7f + 2.66f * 0.5f };
    EXPECT_NEAR (glow.point1.x, lampCentre.x, 1.0e-3f);
    EXPECT_NEAR (glow.point1.y, lampCentre.y, 1.0e-3f);
    // point2 lies one lamp width (22.8) to the right, which sets the glow's radius.
    EXPECT_NEAR (glow.point2.x, lampCentre.x + 22.8f, 1.0e-3f);
    EXPECT_NEAR (glow.point2.y, lampCentre.y, 1.0e-3f);

    ASSERT_EQ (glow.getNumColours(), 2);
    // The lamp colour's RGB is kept, with alpha replaced by 0x0c (12). The glow ends in the same
    // RGB at alpha 0.
    EXPECT_EQ (glow.getColour (0), juce::Colour ((c.indicatorColour & 0x00ffffffu) | 0x0c000000u));
    EXPECT_EQ (glow.getColour (1), juce::Colour (c.indicatorColour & 0x00ffffffu));
}

// "white forced" glows while untoggled, showing that forceLit alone lights the lamp.
INSTANTIATE_TEST_SUITE_P (States, PushButtonGlow, ::testing::Values (
    GlowCase { "yellow on",     0xffffff00, true,  false, true },
    GlowCase { "white on",      0xffffffff, true,  false, true },
    GlowCase { "white forced",  0xffffffff, false, true,  true },
    GlowCase { "white off",     0xffffffff, false, false, false }));
