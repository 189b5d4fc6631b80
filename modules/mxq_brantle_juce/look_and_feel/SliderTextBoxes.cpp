/*
 * Builds the slider value labels with an empty name and text, and makes both classes ignore
 * mouse-wheel events. The vertical-bar label also recolours its text and outline, and repaints,
 * when the mouse enters or leaves it.
 */
namespace mxq
{

LookAndFeelMX::SliderLabelComp::SliderLabelComp() : juce::Label ({}, {}) {}

void LookAndFeelMX::SliderLabelComp::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

//==============================================================================
SliderLabelCompVerticalBar::SliderLabelCompVerticalBar() : juce::Label ({}, {}) {}

SliderLabelCompVerticalBar::~SliderLabelCompVerticalBar() = default;

void SliderLabelCompVerticalBar::mouseEnter (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, Palette::text.withMultipliedBrightness (1.1f));
    setColour (juce::Label::outlineColourId, Palette::text);
    repaint();
}

void SliderLabelCompVerticalBar::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, Palette::text.withMultipliedBrightness (0.9f));
    // On exit the outline takes the background colour, which replaces the grey set when the label
    // was created.
    setColour (juce::Label::outlineColourId, Palette::background);
    repaint();
}

void SliderLabelCompVerticalBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

} // namespace mxq
