/*
 * Renders framework controls into snapshots and checks single pixels: a LabelMX's background and
 * its centred icon glyph, and the rotary ring LookAndFeelMX draws on a SliderBase. Each test sets
 * the look-and-feel on the control and clears it again before the objects go.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    juce::Image snapshot (juce::Component& component)
    {
        // Clipped to the bounds at scale 1, so image coordinates are the component's own pixels.
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    TEST (ControlsRendering, LabelMXDrawsItsBackgroundAndIconText)
    {
        mxq::LookAndFeelMX laf;
        mxq::LabelMX label;
        label.setLookAndFeel (&laf);
        label.setBounds (0, 0, 70, 50);
        label.setColour (juce::Label::backgroundColourId, mxq::Palette::background);
        label.setColour (juce::Label::textColourId, mxq::Palette::textBright);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font ("FontAwesome", 34.0f, juce::Font::plain));
        label.setText (juce::String::charToString (0xf0c8), juce::dontSendNotification);

        const auto image = snapshot (label);
        label.setLookAndFeel (nullptr);

        // Pixels two in from the corners lie outside the 34-point glyph and show the background;
        // the centre (35, 25) of the 70 x 50 label lies inside the square glyph.
        EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xff2e2d2cu);
        EXPECT_EQ (image.getPixelAt (67, 47).getARGB(), 0xff2e2d2cu);
        EXPECT_EQ (image.getPixelAt (35, 25).getARGB(), 0xffffffffu);
    }

    struct RotaryRender : public ::testing::Test
    {
        mxq::LookAndFeelMX laf;
        mxq::SliderBase slider;

        void SetUp() override
        {
            slider.setLookAndFeel (&laf);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setRange (0.0, 1.0);
            slider.setBounds (0, 0, 100, 100);
        }

        void TearDown() override
        {
            slider.setLookAndFeel (nullptr);
        }
    };

    // A plain framework look-and-feel draws rotary sliders as JUCE does, in the
    // framework's yellow: the ring is filled up to the value, the gap at the
    // bottom never is.
    TEST_F (RotaryRender, FillsTheRingInTheFrameworkYellowUpToTheValue)
    {
        slider.setValue (1.0, juce::dontSendNotification);
        const auto full = snapshot (slider);

        // (50, 9) lies on the ring near the top of the 100 x 100 slider and (50, 91) in the bottom
        // gap, which stays transparent even at full value.
        const auto top = full.getPixelAt (50, 9);
        EXPECT_GT (top.getRed(), 240);
        EXPECT_GT (top.getGreen(), 240);
        EXPECT_LT (top.getBlue(), 20);
        EXPECT_NEAR (top.getFloatAlpha(), 0.7f, 0.02f);
        EXPECT_EQ (full.getPixelAt (50, 91).getAlpha(), 0);

        slider.setValue (0.0, juce::dontSendNotification);
        const auto empty = snapshot (slider);
        // At value 0 nothing is filled, so the same top pixel must be clear.
        EXPECT_EQ (empty.getPixelAt (50, 9).getAlpha(), 0);
    }
}
