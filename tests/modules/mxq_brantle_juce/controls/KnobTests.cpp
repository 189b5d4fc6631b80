#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    template <typename Shared>
    int otherHoldersOf()
    {
        const juce::SharedResourcePointer<Shared> probe;
        return probe.getReferenceCount() - 1;
    }
}

TEST (Knob, DrawsWithALookAndFeelOfItsOwn)
{
    mxq::Knob first, second;

    EXPECT_EQ (&first.getLookAndFeel(), &first.getKnobLookAndFeel());
    EXPECT_NE (&first.getKnobLookAndFeel(), &second.getKnobLookAndFeel());
    EXPECT_EQ (first.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);

    // Everything but the drawing stays the slider base's.
    EXPECT_FALSE (first.decibels);
    EXPECT_FALSE (first.bipolar);
}

TEST (Knob, StartsWithTheDefaultStyle)
{
    const mxq::Knob knob;
    const auto& s = knob.style;

    EXPECT_EQ (s.faceInset, 0.0f);
    EXPECT_EQ (s.pointerThickness, 1.2f);
    EXPECT_EQ (s.ringWidth, 0.12f);
    EXPECT_EQ (s.shadingOpacity, 0.5f);
    EXPECT_EQ (s.shadowWidth, 0.75f);
    EXPECT_FALSE (s.gearStyle);
    EXPECT_TRUE (s.plateStyle);
    EXPECT_EQ (s.reservedColour, juce::Colour (0xffffff00));
    EXPECT_EQ (s.faceColour, juce::Colour (0xff333333));
    EXPECT_EQ (s.scaleColour, juce::Colour (0xff808080));
    EXPECT_TRUE (s.showValueRing);
    EXPECT_TRUE (s.reservedFlag);
    EXPECT_EQ (s.ringGapFactor, 1.2f);
}

TEST (Knob, TheFirstKnobMakesTheSharedObjectsAndTheLastFreesThem)
{
    ASSERT_EQ (otherHoldersOf<mxq::SharedAssets>(), 0);

    auto first = std::make_unique<mxq::Knob>();
    juce::Component::SafePointer<juce::TooltipWindow> tooltip (&first->getKnobLookAndFeel().tooltipWindow.get());
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 1);

    auto second = std::make_unique<mxq::Knob>();
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 2);
    EXPECT_EQ (&second->getKnobLookAndFeel().tooltipWindow.get(), tooltip.getComponent());

    first.reset();
    EXPECT_NE (tooltip.getComponent(), nullptr);

    second.reset();
    EXPECT_EQ (tooltip.getComponent(), nullptr);
    EXPECT_EQ (otherHoldersOf<mxq::SharedAssets>(), 0);
}

// JUCE reports (in debug builds) a look-and-feel deleted while a component
// still uses it; the knob must let go of its own before deleting it.
TEST (Knob, LetsGoOfItsLookAndFeelBeforeDeletingIt)
{
    ::testing::internal::CaptureStderr();
    {
        juce::Component parent;
        mxq::Knob knob;
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 15);
        parent.addAndMakeVisible (knob);
    }
    const auto output = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ (output.find ("juce_LookAndFeel.cpp"), std::string::npos) << output;
}

TEST (Knob, GoesCleanlyWhileItsTextIsBeingEdited)
{
    juce::Component parent;
    auto knob = std::make_unique<mxq::Knob>();
    knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 15);
    knob->setBounds (0, 0, 100, 100);
    parent.addAndMakeVisible (*knob);

    knob->showTextBox();
    juce::Component::SafePointer<juce::Component> textBox;

    for (auto* child : knob->getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            textBox = child;

    ASSERT_NE (textBox.getComponent(), nullptr);
    EXPECT_EQ (&textBox->getLookAndFeel(), &knob->getKnobLookAndFeel());

    knob.reset();
    EXPECT_EQ (textBox.getComponent(), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

// JUCE deletes every look-and-feel still alive when it shuts its GUI layer
// down (a host closing JUCE while an editor is still open). A knob deleted
// after that must not delete its look-and-feel a second time. Each case runs
// in a child process: the shutdown takes JUCE's GUI layer away from
// everything else in this program. JUCE's desktop object is made either
// before the knob, as in an editor, or by the knob itself.
TEST (KnobDeathTest, OutlivesJucesGuiShutdown)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const bool desktopFirst : { true, false })
    {
        SCOPED_TRACE (desktopFirst ? "desktop made first" : "desktop made by the knob");

        EXPECT_EXIT ({
            if (desktopFirst)
                juce::Desktop::getInstance();

            auto parent = std::make_unique<juce::Component>();
            auto knob = std::make_unique<mxq::Knob>();
            knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 15);
            knob->setBounds (0, 0, 100, 100);
            parent->addAndMakeVisible (*knob);
            knob->showTextBox();

            juce::DeletedAtShutdown::deleteAll();

            knob.reset();
            parent.reset();
            std::fputs ("knob deleted\n", stderr);
            std::_Exit (0);
        }, ::testing::ExitedWithCode (0), "knob deleted");
    }
}
