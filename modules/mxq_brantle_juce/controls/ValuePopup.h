#pragma once

namespace mxq
{

/** A small box that shows a slider's value while it is dragged and hides
    itself 750 ms after it was last asked to show something.
*/
class ValuePopup : public juce::Component,
                   private juce::Timer
{
public:
    ValuePopup();
    ~ValuePopup() override;

    /** Shows the box in front of its siblings, without taking the keyboard
        focus, and restarts its 750 ms period.
    */
    void showText (const juce::String& newText);

    const juce::String& getText() const noexcept    { return text; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValuePopup)
};

} // namespace mxq
