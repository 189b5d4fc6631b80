/*
 * Checks how mxq::SliderBase answers the mouse and how it shows a value. Hovering lights an
 * attached LabelMX caption and leaving dims it; the slider holds the caption through a pointer
 * that empties when the caption is deleted. A drag places and fills a value popup. A slider bound
 * to a parameter through SliderParameterAttachment shows and reads decibels in its text box. Mouse
 * events come from mouseEventOn and go straight to the slider's handlers, so no window or real
 * pointer is involved.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "StubProcessor.h"

namespace
{
    // Fills every juce::MouseEvent field by position: main mouse source, point (5, 5), no
    // modifiers, default pressure and pen angles, the component as both event and originating
    // component, one time for the event and the mouse-down, one click, and the mouse marked as
    // dragged.
    juce::MouseEvent mouseEventOn (juce::Component& component)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> position { 5.0f, 5.0f };

        return { juce::Desktop::getInstance().getMainMouseSource(), position, {},
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, true };
    }

    // Returns the slider's first child that casts to juce::Label, which is how the text box is
    // reached. Returns nullptr while the slider has no such child.
    juce::Label* findTextBox (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    //==============================================================================
    struct AttachedLabelTest : public ::testing::Test
    {
        juce::Component parent;
        mxq::SliderBase slider;
        // A unique_ptr, so a test can delete the caption before the slider and then check that the
        // slider has let go of it.
        std::unique_ptr<mxq::LabelMX> label = std::make_unique<mxq::LabelMX>();

        void SetUp() override
        {
            parent.setBounds (0, 0, 200, 200);
            parent.addAndMakeVisible (slider);
            parent.addAndMakeVisible (*label);
            slider.setBounds (10, 10, 80, 80);
            // Red is the caption's own colour. A test can then tell whether hover overwrote it
            // (0xffffffff or 0xffc0c0c0) or kept it (0xffff0000).
            label->setColour (juce::Label::textColourId, juce::Colours::red);
            // Takes a raw pointer, yet answers getComponent(), which the deletion test expects to
            // become null.
            slider.attachedLabel = label.get();
        }

        // Returns the text colour as 32-bit ARGB, so it compares directly with hex literals.
        juce::uint32 labelColour() const    { return label->findColour (juce::Label::textColourId).getARGB(); }
    };

    TEST_F (AttachedLabelTest, LightsTheLabelWhileTheMouseIsOver)
    {
        slider.mouseEnter (mouseEventOn (slider));
        EXPECT_TRUE (label->hovered);
        EXPECT_EQ (labelColour(), 0xffffffffu);

        // Leaving does not bring back the red: the caption turns to the idle grey 0xffc0c0c0.
        slider.mouseExit (mouseEventOn (slider));
        EXPECT_FALSE (label->hovered);
        EXPECT_EQ (labelColour(), 0xffc0c0c0u);
    }

    TEST_F (AttachedLabelTest, KeepTextColourOnlyTogglesHovered)
    {
        // With keepTextColour set, only the hovered flag follows the mouse, and the red stays
        // through both enter and exit.
        label->keepTextColour = true;

        slider.mouseEnter (mouseEventOn (slider));
        EXPECT_TRUE (label->hovered);
        EXPECT_EQ (labelColour(), 0xffff0000u);

        slider.mouseExit (mouseEventOn (slider));
        EXPECT_FALSE (label->hovered);
        EXPECT_EQ (labelColour(), 0xffff0000u);
    }

    // The slider does not own its caption; a caption deleted first must not
    // leave the slider pointing at freed memory.
    TEST_F (AttachedLabelTest, ForgetsALabelThatIsDeletedFirst)
    {
        label.reset();

        EXPECT_EQ (slider.attachedLabel.getComponent(), nullptr);
        // With the caption gone, enter and exit must find nothing to light and must not touch
        // freed memory.
        slider.mouseEnter (mouseEventOn (slider));
        slider.mouseExit (mouseEventOn (slider));
    }

    TEST (SliderBase, HoverWithoutALabelDoesNothing)
    {
        // A slider that never had a caption: attachedLabel starts empty and hover leaves it empty.
        mxq::SliderBase slider;
        slider.setBounds (0, 0, 50, 50);
        slider.mouseEnter (mouseEventOn (slider));
        slider.mouseExit (mouseEventOn (slider));
        EXPECT_EQ (slider.attachedLabel.getComponent(), nullptr);
    }

    //==============================================================================
    struct PopupRow
    {
        // The slider's size, and the bounds the popup must take inside it.
        int width, height;
        juce::Rectangle<int> popupBounds;
    };

    class ValuePopupPlacement : public ::testing::TestWithParam<PopupRow> {};

    // Updated on every drag, also while the slider is disabled, which then
    // keeps its value.
    TEST_P (ValuePopupPlacement, IsAFourteenPixelStripCentredInTheSlider)
    {
        mxq::SliderBase slider;
        // Decibel mode over 0..1 at 0.5 makes the popup read -6.0db, since 20·log10(0.5) ≈ -6.02.
        slider.decibels = true;
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setBounds (0, 0, GetParam().width, GetParam().height);
        slider.setValuePopup (std::make_unique<mxq::ValuePopup>());
        slider.setEnabled (false);

        // The popup stays hidden until the first drag.
        ASSERT_FALSE (slider.valuePopup->isVisible());
        slider.mouseDrag (mouseEventOn (slider));

        EXPECT_EQ (slider.valuePopup->getBounds(), GetParam().popupBounds);
        EXPECT_TRUE (slider.valuePopup->isVisible());
        EXPECT_EQ (slider.valuePopup->getText(), "-6.0db");
        EXPECT_EQ (slider.getValue(), 0.5);
    }

    // The strip is inset 2 pixels on each side and centred vertically. At 100x40 it is 96 wide at
    // top (40-14)/2 = 13. At height 41 the spare 27 pixels do not halve, so the strip grows to 15
    // at the same top 13. At 130x96 the top is (96-14)/2 = 41. At 30x10 it is (10-14)/2 = -2.
    INSTANTIATE_TEST_SUITE_P (SliderBase, ValuePopupPlacement, ::testing::Values (
        PopupRow { 100, 40, { 2, 13, 96, 14 } },
        PopupRow { 100, 41, { 2, 13, 96, 15 } },     // odd spare height: one pixel taller
        PopupRow { 130, 96, { 2, 41, 126, 14 } },
        PopupRow { 30, 10,  { 2, -2, 26, 14 } }));   // smaller than the strip: it overhangs

    // With no popup set, a drag adds no child component and valuePopup stays null.
    TEST (SliderBase, DragWithoutAPopupOnlyDrags)
    {
        mxq::SliderBase slider;
        slider.setBounds (0, 0, 100, 40);
        slider.setEnabled (false);
        const auto children = slider.getNumChildComponents();
        slider.mouseDrag (mouseEventOn (slider));
        EXPECT_EQ (slider.getNumChildComponents(), children);
        EXPECT_EQ (slider.valuePopup, nullptr);
    }

    //==============================================================================
    /** A processor with one 0..1 parameter, to see what a bound slider sends. */
    struct OneParameterProcessor : public zoli_test::StubProcessor
    {
        // The processor is named "test". Its one parameter, "level", spans 0..1 and starts at
        // 0.25, which shows as -12.0db.
        OneParameterProcessor() : zoli_test::StubProcessor ("test")
        {
            // The processor takes ownership of the new parameter; level keeps only a non-owning
            // pointer to it.
            addParameter (level = new juce::AudioParameterFloat (juce::ParameterID { "level", 1 }, "Level",
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
        }

        juce::AudioParameterFloat* level = nullptr;
    };

    struct BoundTextBoxTest : public ::testing::Test
    {
        // Members are destroyed in reverse order: the attachment goes first, then the slider, then
        // the processor that owns the parameter.
        OneParameterProcessor processor;
        mxq::SliderBase slider;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
        juce::Label* textBox = nullptr;

        void SetUp() override
        {
            slider.decibels = true;
            // TextBoxBelow, not read-only, 80x20. This makes the slider create the Label that
            // findTextBox looks up.
            slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
            slider.setBounds (0, 0, 100, 100);
            // No undo manager. The attachment links the slider and the parameter both ways.
            attachment = std::make_unique<juce::SliderParameterAttachment> (*processor.level, slider, nullptr);
            textBox = findTextBox (slider);
        }

        void type (const juce::String& text)
        {
            // sendNotificationSync reports the change inside the call, so its effect can be
            // checked as soon as the call returns.
            textBox->setText (text, juce::sendNotificationSync);
        }
    };

    TEST_F (BoundTextBoxTest, ShowsTheParameterInDecibels)
    {
        ASSERT_NE (textBox, nullptr);
        processor.level->setValueNotifyingHost (0.5f);
        EXPECT_EQ (textBox->getText(), "-6.0db");
    }

    TEST_F (BoundTextBoxTest, TypedDecibelsReachTheParameter)
    {
        ASSERT_NE (textBox, nullptr);
        type ("-6");
        // -6 dB read as a gain is 10^(-6/20) ≈ 0.501187, and the parameter takes the same value.
        EXPECT_NEAR (slider.getValue(), 0.501187, 1.0e-4);
        EXPECT_NEAR (processor.level->get(), 0.501187f, 1.0e-4f);
        EXPECT_EQ (textBox->getText(), "-6.0db");
    }

    TEST_F (BoundTextBoxTest, NonFiniteTextNeverReachesTheSliderOrTheParameter)
    {
        ASSERT_NE (textBox, nullptr);

        // Each text parses to NaN, an infinity, or 1e10 dB, which overflows as a gain. Each must
        // leave the parameter at 0.25, and the box must go back to -12.0db, as 20·log10(0.25) ≈
        // -12.04.
        for (auto* text : { "nan", "inf", "1e10", "nan db", "+inf" })
        {
            type (text);
            EXPECT_FLOAT_EQ (processor.level->get(), 0.25f) << text;
            EXPECT_DOUBLE_EQ (slider.getValue(), 0.25) << text;
            EXPECT_EQ (textBox->getText(), "-12.0db") << text;
        }
    }
}
