/*
 * Binds a slider to a ranged parameter in both directions. Parameter changes reach show through
 * the attachment's callback and move the slider; slider moves return through sliderValueChanged as
 * one-step gestures. The showing flag, true only while show runs, keeps a slider move caused by
 * the parameter from being sent back to it. The slider's text and range go through the parameter's
 * own conversions.
 */
#include "KnobAttachment.h"

#include <cmath>

KnobAttachment::KnobAttachment (juce::RangedAudioParameter& parameterToUse, juce::Slider& sliderToUse)
    : parameter (parameterToUse),
      slider (sliderToUse),
      attachment (parameterToUse, [this] (float value) { show (value); }, nullptr)
{
    // The lambdas capture the parameter itself, not this.
    auto& p = parameter;
    slider.valueFromTextFunction = [&p] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, p.convertFrom0to1 (p.getDefaultValue()));

    // The slider moves through the parameter's own skewed range, in double.
    const auto range = parameter.getNormalisableRange();
    juce::NormalisableRange<double> sliderRange {
        range.start, range.end,
        [range] (double, double, double normalised) { return (double) range.convertFrom0to1 ((float) normalised); },
        [range] (double, double, double value)      { return (double) range.convertTo0to1 ((float) value); },
        [range] (double, double, double value)      { return (double) range.snapToLegalValue ((float) value); }
    };
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

KnobAttachment::~KnobAttachment()
{
    slider.removeListener (this);
}

void KnobAttachment::show (float value)
{
    if (! std::isfinite (value))
        value = parameter.convertFrom0to1 (parameter.getValue());

    const juce::ScopedValueSetter<bool> guard (showing, true);
    // Synchronous, so sliderValueChanged runs while showing is still true; an asynchronous notice
    // would arrive after the guard resets and echo back.
    slider.setValue (value, juce::sendNotificationSync);
}

void KnobAttachment::sliderValueChanged (juce::Slider*)
{
    if (! showing)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}
