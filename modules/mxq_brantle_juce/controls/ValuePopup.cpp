namespace mxq
{

ValuePopup::ValuePopup()
{
    // The slider under it must keep receiving the drag.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

ValuePopup::~ValuePopup() = default;

void ValuePopup::showText (const juce::String& newText)
{
    setVisible (true);
    toFront (false);
    startTimer (750);
    text = newText;

    // While it stays visible nothing else would repaint it with the new value.
    repaint();
}

void ValuePopup::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (Palette::background.withAlpha (0.9f));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (Palette::textBright);
    g.setFont (juce::Font (juce::jmax (1.0f, area.getHeight() - 2.0f)));
    g.drawText (text, area, juce::Justification::centred, false);
}

void ValuePopup::timerCallback()
{
    stopTimer();
    setVisible (false);
}

} // namespace mxq
