#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a toggling button to an on/off parameter in both directions.

    JUCE's own button attachment shows a button as on from a value of 0.5
    upwards, while the audio path only counts a value above 0.5 as on. This
    one uses the audio path's rule, so the button never shows on while the
    sound is off.
*/
class SwitchAttachment : private juce::Button::Listener
{
public:
    /** The value from which a switch counts as on: anything above it. */
    static constexpr float onThreshold = 0.5f;

    static bool isOn (float value) noexcept   { return value > onThreshold; }

    /** An id that names no parameter leaves the button unbound. */
    SwitchAttachment (juce::AudioProcessorValueTreeState& state,
                      const juce::String& parameterID,
                      juce::Button& button);
    ~SwitchAttachment() override;

private:
    void showValue (float value);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (SwitchAttachment)
};
