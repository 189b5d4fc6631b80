/*
 * Tests that the editor's controls and the processor's parameters follow each other both ways. A
 * click, a knob turn or typed decibel text sets the parameter, and a host change from any thread
 * reaches the control once pending messages are dispatched. Each test opens the editor through
 * EditorFixture and reads parameters back with rawValue. After any step that posts messages,
 * dispatchPendingMessages has to run before a control is checked. The parameterised suites take
 * their value tables through GetParam, and PrintTo names each case in failure output. The last
 * test sends NaN to every parameter and caps how many queued messages it will deliver, to show
 * that the controls settle.
 */
#include "EditorTestSupport.h"

#include <limits>
#include <thread>

using namespace editor_test;

namespace
{
    // The lamp bar of the "ON" button, and a point of its face just above the
    // lamp where the glow shows, in editor coordinates.
    const juce::Point<int> lampPixel { 140, 128 };
    // Two pixels above lampPixel; the test compares only its brightness between off and on, not an
    // exact colour.
    const juce::Point<int> glowPixel { 140, 126 };

    juce::Colour pixelAt (const juce::Image& image, juce::Point<int> p)
    {
        return image.getPixelAt (p.x, p.y);
    }

    // Opens the knob's text box editor, replaces its text and sends a change, then calls
    // hideEditor (false) so the typed text is kept and applied rather than thrown away. Messages
    // are dispatched so that any update posted to the parameter or the slider arrives before the
    // caller checks. A failed ASSERT here returns only from this helper, and the caller's EXPECTs
    // then report the failure.
    void typeIntoTextBox (juce::Slider& knob, const juce::String& text)
    {
        auto* box = findTextBox (knob);
        ASSERT_NE (box, nullptr);

        box->showEditor();
        auto* textEditor = box->getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);

        textEditor->setText (text, true);
        box->hideEditor (false);
        zoli_test::dispatchPendingMessages();
    }
}

// Clicks the lamp on and off again, checking the toggle state, the raw parameter value and the
// lamp's pixels at each step.
TEST_F (EditorFixture, SwitchedOffShowsADarkLampAndAClickLightsIt)
{
    setParameter (processor, ParameterTable::enable.id, 0.0f);
    openEditor();
    auto& button = editor->getEnableButton();

    EXPECT_FALSE (button.getToggleState());
    const auto off = snapshot (*editor);
    EXPECT_EQ (pixelAt (off, lampPixel), juce::Colour (0xff0d0d0d));

    // triggerClick posts the click as a message, so the toggle state and the parameter change only
    // after the dispatch.
    button.triggerClick();
    zoli_test::dispatchPendingMessages();

    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (rawValue (processor, ParameterTable::enable.id), 1.0f);

    const auto on = snapshot (*editor);
    EXPECT_EQ (pixelAt (on, lampPixel), juce::Colours::white);

    // The glow brightens the face around the lit lamp.
    EXPECT_GT (pixelAt (on, glowPixel).getBrightness(), pixelAt (off, glowPixel).getBrightness());

    button.triggerClick();
    zoli_test::dispatchPendingMessages();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (rawValue (processor, ParameterTable::enable.id), 0.0f);
}

namespace
{
    // One host value for "enable" and whether the button must show on for it.
    struct SwitchCase
    {
        float value;
        bool shownOn;
    };

    // Names each case in failure output by its value.
    void PrintTo (const SwitchCase& c, std::ostream* os)   { *os << "enable " << c.value; }

    struct EnableSwitch : public EditorFixture,
                          public ::testing::WithParamInterface<SwitchCase> {};
}

// The audio path counts "enable" as on only above 0.5; the button must agree
// for every value a host can send, including 0.5 itself.
TEST_P (EnableSwitch, ShowsOnExactlyWhenTheAudioIsOn)
{
    openEditor();
    setParameter (processor, ParameterTable::enable.id, GetParam().value);

    // Applies the audio path's rule (on only above 0.5) to the raw value, so each row is checked
    // against that rule as well as against the button. For example, 0.5 gives false and 0.5001
    // gives true.
    const bool audioOn = rawValue (processor, ParameterTable::enable.id) > 0.5f;
    EXPECT_EQ (audioOn, GetParam().shownOn);
    EXPECT_EQ (editor->getEnableButton().getToggleState(), GetParam().shownOn);
}

// The value is set before the editor exists, so this checks the button's starting state rather
// than how it reacts to a change.
TEST_P (EnableSwitch, ShowsTheValueItOpensWith)
{
    setParameter (processor, ParameterTable::enable.id, GetParam().value);
    openEditor();

    EXPECT_EQ (editor->getEnableButton().getToggleState(), GetParam().shownOn);
}

INSTANTIATE_TEST_SUITE_P (Values, EnableSwitch, ::testing::Values (
    SwitchCase { 0.0f, false },
    SwitchCase { 0.25f, false },
    SwitchCase { 0.5f, false },
    SwitchCase { 0.5001f, true },
    SwitchCase { 1.0f, true }));

TEST_F (EditorFixture, AHostChangeFromAnotherThreadReachesTheButton)
{
    openEditor();
    ASSERT_TRUE (editor->getEnableButton().getToggleState());

    // The change is made on a thread other than the message thread. The join followed by the
    // dispatch delivers whatever the editor posted before the button is read.
    std::thread host ([this] { setParameter (processor, ParameterTable::enable.id, 0.0f); });
    host.join();
    zoli_test::dispatchPendingMessages();

    EXPECT_FALSE (editor->getEnableButton().getToggleState());
}

TEST_F (EditorFixture, KnobsShowTheirParametersInDecibels)
{
    openEditor();
    auto* masterBox = findTextBox (editor->getMasterKnob());
    auto* noiseBox = findTextBox (editor->getNoiseKnob());
    ASSERT_NE (masterBox, nullptr);
    ASSERT_NE (noiseBox, nullptr);

    // Both parameters start at 0.5.
    EXPECT_EQ (masterBox->getText(), "-6.0db");
    EXPECT_EQ (noiseBox->getText(), "-6.0db");

    setParameter (processor, ParameterTable::master.id, 1.0f);
    setParameter (processor, ParameterTable::noiseLevel.id, 2.0f);
    EXPECT_EQ (masterBox->getText(), "0.0db");
    EXPECT_EQ (noiseBox->getText(), "6.0db");

    setParameter (processor, ParameterTable::master.id, 0.0f);
    EXPECT_EQ (masterBox->getText(), "-inf");
}

namespace
{
    struct TypedCase
    {
        const char* parameterID;
        const char* typed;
        float expected;
    };

    void PrintTo (const TypedCase& c, std::ostream* os)   { *os << c.parameterID << " '" << c.typed << "'"; }

    struct TypedValue : public EditorFixture,
                        public ::testing::WithParamInterface<TypedCase> {};
}

TEST_P (TypedValue, SetsTheLinearGain)
{
    openEditor();
    const auto& c = GetParam();
    // Any ID other than master's selects the noise knob.
    auto& knob = juce::String (c.parameterID) == ParameterTable::master.id ? editor->getMasterKnob() : editor->getNoiseKnob();

    typeIntoTextBox (knob, c.typed);

    EXPECT_NEAR (rawValue (processor, c.parameterID), c.expected, 1.0e-4f);
    EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-4);
}

// Expected gains are 10^(dB/20): -6 gives 0.50119, -12 gives 0.25119 and 3 gives 1.41254. "+20"
// would be 10, which is above master's maximum and so lands at 1.0.
INSTANTIATE_TEST_SUITE_P (Texts, TypedValue, ::testing::Values (
    TypedCase { ParameterTable::master.id, "-6", 0.50119f },
    TypedCase { ParameterTable::noiseLevel.id, "-6", 0.50119f },
    TypedCase { ParameterTable::master.id, "-12.0db", 0.25119f },
    TypedCase { ParameterTable::noiseLevel.id, "3", 1.41254f },
    TypedCase { ParameterTable::master.id, "-inf", 0.0f },
    // Beyond the range: the knob clamps it, the parameter with it.
    TypedCase { ParameterTable::master.id, "+20", 1.0f }));

TEST_F (EditorFixture, TurningAKnobMovesItsParameter)
{
    openEditor();

    // sendNotificationSync runs the slider's listeners at once, so the parameter can be read
    // without a dispatch. Master is checked as well, to show it stayed at its starting 0.5.
    editor->getNoiseKnob().setValue (1.5, juce::sendNotificationSync);
    EXPECT_NEAR (rawValue (processor, ParameterTable::noiseLevel.id), 1.5f, 1.0e-6f);
    EXPECT_NEAR (rawValue (processor, ParameterTable::master.id), 0.5f, 1.0e-6f);

    editor->getMasterKnob().setValue (0.125, juce::sendNotificationSync);
    EXPECT_NEAR (rawValue (processor, ParameterTable::master.id), 0.125f, 1.0e-6f);
}

TEST_F (EditorFixture, KnobsTakeTheParametersRangeAndSkew)
{
    openEditor();
    auto& noise = editor->getNoiseKnob();

    EXPECT_EQ (noise.getMinimum(), 0.0);
    EXPECT_EQ (noise.getMaximum(), 2.0);

    // Skew 0.5: half way round the knob is a quarter of the range.
    EXPECT_NEAR (noise.proportionOfLengthToValue (0.5), 0.5, 1.0e-6);
}

// A host's value that is no number reaches the editor's controls as well as
// the parameter, which keeps its value; the controls must show that value
// and settle. (A slider set to NaN posts updates for ever.)
TEST_F (EditorFixture, ControlsKeepShowingTheValueWhenAHostSendsNaN)
{
    openEditor();
    // Known values that are not the defaults, dispatched before the NaN, so the controls show them
    // and a later change is visible.
    setParameter (processor, ParameterTable::master.id, 0.25f);
    setParameter (processor, ParameterTable::noiseLevel.id, 1.5f);
    setParameter (processor, ParameterTable::enable.id, 1.0f);
    zoli_test::dispatchPendingMessages();

    // Sends quiet NaN to every parameter in ParameterTable::all, with host notification.
    for (const auto& definition : ParameterTable::all)
        processor.parameters.getParameter (definition.id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    // Settles: a slider at NaN would keep the queue busy for ever.
    int delivered = 0;

    // dispatchNextMessageOnSystemQueue (true) returns false once the queue is empty. Reaching 1000
    // deliveries counts as never settling.
    while (delivered < 1000 && juce::dispatchNextMessageOnSystemQueue (true))
        ++delivered;

    EXPECT_LT (delivered, 1000) << "the editor keeps posting messages";

    EXPECT_NEAR (editor->getMasterKnob().getValue(), 0.25, 1.0e-6);
    EXPECT_NEAR (editor->getNoiseKnob().getValue(), 1.5, 1.0e-6);
    EXPECT_TRUE (editor->getEnableButton().getToggleState());
    EXPECT_EQ (rawValue (processor, ParameterTable::enable.id), 1.0f);
}
