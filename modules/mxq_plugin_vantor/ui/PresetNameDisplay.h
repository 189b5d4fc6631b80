#pragma once

namespace mxq
{

/** The header bar's display of the current preset's name. A new name
    flashes up and fades back to the usual text colour.
*/
class PresetNameDisplay : public juce::Component,
                          private juce::Timer
{
public:
    PresetNameDisplay();

    /** A new text is stored and starts the flash; every call repaints. */
    void setText (const juce::String& newText);

    const juce::String& getText() const noexcept    { return text; }
    float getFlashLevel() const noexcept            { return flashLevel; }
    bool isFlashing() const                         { return isTimerRunning(); }

    void paint (juce::Graphics&) override;

    static constexpr int flashIntervalMs = 50;
    static constexpr float flashStart = 1.4f;

private:
    void timerCallback() override;

    juce::String text;
    float flashLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameDisplay)
};

} // namespace mxq
