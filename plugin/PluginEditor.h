#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "PluginProcessor.h"
#include "KnobAttachment.h"
#include "SwitchAttachment.h"

/** Zoli's window: a dark header with the logo, the "Noise Level" and "Master
    Level" knobs, the "ON" switch between them and a faint banner in the
    footer. The controls follow the processor's parameters both ways.
*/
class ZoliAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int defaultWidth = 280;
    static constexpr int defaultHeight = 208;

    explicit ZoliAudioProcessorEditor (ZoliAudioProcessor&);
    ~ZoliAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==========================================================================
    // For tests and hosts that inspect the layout.
    mxq::Knob& getMasterKnob() noexcept                 { return masterKnob; }
    mxq::Knob& getNoiseKnob() noexcept                  { return noiseKnob; }
    mxq::PushButton& getEnableButton() noexcept         { return enableButton; }
    juce::Rectangle<int> getHeaderArea() const noexcept { return headerArea; }
    juce::Rectangle<int> getLogoArea() const noexcept   { return logoArea; }
    juce::Rectangle<int> getFooterArea() const noexcept { return footerArea; }
    const juce::Image& getHeaderLogo() const noexcept   { return headerLogo; }
    const juce::Image& getFooterImage() const noexcept  { return footerImage; }

private:
    void setUpKnob (mxq::Knob&, juce::Colour fillColour, const juce::String& caption);

    juce::Image headerLogo;
    juce::Image footerImage;
    ZoliAudioProcessor& audioProcessor;
    mxq::Knob masterKnob;
    mxq::Knob noiseKnob;
    juce::OwnedArray<KnobAttachment> knobAttachments;
    mxq::PushButton enableButton;
    SwitchAttachment enableAttachment;
    juce::Rectangle<int> headerArea, logoArea, footerArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoliAudioProcessorEditor)
};
