#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a slider to a parameter in both directions, as JUCE's own slider
    attachment does, except for one thing: a value that is not a finite number
    never reaches the slider.

    A host may send one (a parameter keeps its value then, but JUCE still
    passes the value the host sent on to every listener), and a slider set to
    NaN never settles: NaN differs from itself, so each update of its value
    posts another, and the message thread spins for as long as the editor is
    open. The slider shows the parameter's own value instead.
*/
class KnobAttachment : private juce::Slider::Listener
{
public:
    KnobAttachment (juce::RangedAudioParameter&, juce::Slider&);
    ~KnobAttachment() override;

private:
    void show (float value);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override  { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override    { attachment.endGesture(); }

    juce::RangedAudioParameter& parameter;
    juce::Slider& slider;
    juce::ParameterAttachment attachment;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (KnobAttachment)
};
