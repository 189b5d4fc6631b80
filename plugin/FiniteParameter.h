#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterTable.h"

#include <atomic>

/** One of Zoli's parameters: a float over its skewed range that never takes
    a value that is not a finite number, whichever door it comes through (a
    host's normalised value, text a host passes on, a saved state). Such a
    value leaves the parameter as it was.
*/
class FiniteParameter : public juce::RangedAudioParameter
{
public:
    explicit FiniteParameter (const ParameterTable::Definition&);

    const juce::NormalisableRange<float>& getNormalisableRange() const override  { return range; }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;

    /** Text of the raw value, to seven decimals; a non-finite normalised value
        stands for the current one.
    */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The normalised value of the number the text starts with; text without
        a finite number gives the current value.
    */
    float getValueForText (const juce::String& text) const override;

private:
    juce::NormalisableRange<float> range;
    float defaultValue;
    std::atomic<float> value;  // normalised

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameter)
};
