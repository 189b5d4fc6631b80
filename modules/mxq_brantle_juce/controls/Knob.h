#pragma once

namespace mxq
{

/** The framework's rotary control: a SliderBase with a drawing style and a
    KnobLaf of its own that draws it.
*/
class Knob : public SliderBase
{
public:
    Knob();
    ~Knob() override;

    KnobStyle style;

    /** The knob's own look-and-feel. It exists from construction until the
        knob is deleted or JUCE shuts its GUI layer down, whichever comes first.
    */
    KnobLaf& getKnobLookAndFeel() noexcept;

private:
    // The knob owns its look-and-feel, but a look-and-feel is also one of the
    // objects JUCE deletes when it shuts its GUI layer down. The weak reference
    // tells the knob whether that has happened, so it never deletes the
    // look-and-feel a second time.
    KnobLaf* knobLookAndFeel;
    juce::WeakReference<juce::LookAndFeel> knobLookAndFeelAlive;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace mxq
