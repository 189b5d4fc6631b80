#include "PluginEditor.h"
#include "JLabel.h"

#include <BinaryData.h>

ZoliAudioProcessorEditor::ZoliAudioProcessorEditor (ZoliAudioProcessor& p)
    : juce::AudioProcessorEditor (&p),
      audioProcessor (p),
      enableAttachment (p.parameters, "enable", enableButton)
{
    for (auto* control : std::initializer_list<juce::Component*> { &masterKnob, &noiseKnob, &enableButton })
        addAndMakeVisible (control);

    enableButton.setButtonText ("ON");
    enableButton.style.indicatorColour = juce::Colours::white;
    enableButton.resized();
    enableButton.setClickingTogglesState (true);

    setUpKnob (masterKnob, juce::Colour (0xffffc0cb), "Master Level");
    setUpKnob (noiseKnob, juce::Colour (0xffff69b4), "Noise Level");

    // Decoded for this editor alone. JUCE's image cache would keep it, with a
    // timer, until the plug-in's GUI shuts down, which a host may do from a
    // thread other than the plug-in's message thread.
    headerLogo = juce::ImageFileFormat::loadFrom (BinaryData::zolilogo2x_png, BinaryData::zolilogo2x_pngSize);

    // Held only while the editor is built: the knobs' look-and-feels keep the
    // assets alive from here on, and the footer shares the banner's pixels.
    const juce::SharedResourcePointer<mxq::SharedAssets> assets;
    footerImage = assets->bannerImage;

    auto& state = audioProcessor.parameters;
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, "master", masterKnob));
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, "noise_level", noiseKnob));

    setSize (defaultWidth, defaultHeight);
}

ZoliAudioProcessorEditor::~ZoliAudioProcessorEditor() = default;

void ZoliAudioProcessorEditor::setUpKnob (mxq::Knob& knob, juce::Colour fillColour, const juce::String& caption)
{
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 15);
    knob.setColour (juce::Slider::rotarySliderFillColourId, fillColour);
    knob.decibels = true;
    JLabel::attachTo (knob, caption);
}

void ZoliAudioProcessorEditor::resized()
{
    auto area = getLocalBounds();

    headerArea = area.removeFromTop (44);
    logoArea = headerArea.withSizeKeepingCentre (86, 34).translated (0, 2);
    footerArea = area.removeFromBottom (40);

    area.reduce (10, 14);
    enableButton.setBounds (area.withSizeKeepingCentre (40, 40).translated (0, 35));

    area.translate (0, -4);
    noiseKnob.setBounds (area.removeFromLeft (area.getWidth() / 2).translated (-10, 0));
    masterKnob.setBounds (area.translated (10, 0));
}

void ZoliAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The editor's grey levels as exact 8-bit values: JUCE 7 rounds grey
    // levels given as floats, where older versions truncated them.
    const juce::Colour backgroundTop (0xff262626), backgroundBottom (0xff000000);
    const juce::Colour headerFill (0xff0c0c0c), headerLine (0xff474747);

    g.setGradientFill (juce::ColourGradient (backgroundTop, 0.0f, 0.0f,
                                             backgroundBottom, 0.0f, (float) getHeight(),
                                             false));
    g.fillAll();

    g.setColour (headerFill);
    g.fillRect (headerArea);

    g.setColour (headerLine);
    g.drawHorizontalLine (headerArea.getBottom(), 0.0f, (float) getWidth());

    g.beginTransparencyLayer (0.1f);
    g.drawImage (footerImage, footerArea.toFloat(), juce::RectanglePlacement::centred);
    g.endTransparencyLayer();

    g.beginTransparencyLayer (0.85f);
    g.drawImage (headerLogo, logoArea.toFloat(), juce::RectanglePlacement::centred);
    g.endTransparencyLayer();
}
