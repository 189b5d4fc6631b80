/*
 * Shows the current preset's name in the header bar. A changed name sets flashLevel to 1.4 and
 * starts a 50 ms timer that lowers it by 0.1 on every tick until it reaches zero.
 */
namespace mxq
{

PresetNameDisplay::PresetNameDisplay()
{
    setInterceptsMouseClicks (false, false);
}

void PresetNameDisplay::setText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        startTimer (flashIntervalMs);
        flashLevel = flashStart;
    }

    repaint();
}

void PresetNameDisplay::timerCallback()
{
    flashLevel -= 0.1f;

    if (flashLevel <= 0.0f)
    {
        flashLevel = 0.0f;
        stopTimer();
    }

    repaint();
}

void PresetNameDisplay::paint (juce::Graphics& g)
{
    // Above 1 the flash holds at full brightness for a few frames, then fades.
    const auto flash = juce::jlimit (0.0f, 1.0f, flashLevel);
    g.setColour (Palette::text.interpolatedWith (Palette::textBright, flash));
    g.setFont (LookAndFeelMX::getDefaultFontWithExtraHeight (2.0f));
    g.drawFittedText (text, getLocalBounds().reduced (4, 0), juce::Justification::centred, 1);
}

} // namespace mxq
