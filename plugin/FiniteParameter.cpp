#include "FiniteParameter.h"
#include "NumberText.h"

#include <cmath>

FiniteParameter::FiniteParameter (const ParameterTable::Definition& definition)
    : juce::RangedAudioParameter (juce::ParameterID { definition.id, 1 }, definition.name,
                                  juce::AudioProcessorParameterWithIDAttributes().withLabel (definition.name)),
      range (0.0f, definition.maximum, 0.0f, definition.skew),
      defaultValue (definition.defaultValue),
      value (range.convertTo0to1 (definition.defaultValue))
{
}

float FiniteParameter::getValue() const
{
    return value.load();
}

void FiniteParameter::setValue (float newValue)
{
    if (std::isfinite (newValue))
        value = juce::jlimit (0.0f, 1.0f, newValue);
}

float FiniteParameter::getDefaultValue() const
{
    return convertTo0to1 (defaultValue);
}

juce::String FiniteParameter::getText (float normalisedValue, int maximumStringLength) const
{
    if (! std::isfinite (normalisedValue))
        normalisedValue = getValue();

    const juce::String text (convertFrom0to1 (normalisedValue), 7);
    return maximumStringLength > 0 ? text.substring (0, maximumStringLength) : text;
}

float FiniteParameter::getValueForText (const juce::String& text) const
{
    // Leading blanks and a plus sign are fine, and so is anything after the
    // number, such as a unit.
    auto trimmed = text.trimStart();

    if (trimmed.startsWithChar ('+'))
        trimmed = trimmed.substring (1);

    const auto utf8 = trimmed.toRawUTF8();
    const auto number = NumberText::readPrefix (utf8, utf8 + trimmed.getNumBytesAsUTF8());

    if (number.kind != NumberText::Number::Kind::finite)
        return getValue();

    // In double until it is inside the range: a float cannot hold every
    // finite double.
    return convertTo0to1 ((float) juce::jlimit ((double) range.start, (double) range.end, number.value));
}
