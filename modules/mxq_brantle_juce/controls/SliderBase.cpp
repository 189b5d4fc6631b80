namespace mxq
{

namespace
{
    // Whole numbers are formatted from a double so that huge values can't
    // overflow an int on the way.
    juce::String wholeNumberText (double truncated)
    {
        if (std::isfinite (truncated) && std::abs (truncated) < 9.0e18)
            return juce::String ((juce::int64) truncated);

        return juce::String (truncated, 0);
    }

    bool containsNoteLetter (const juce::String& text)
    {
        return text.containsAnyOf ("abcdefgABCDEFG");
    }
}

SliderBase::SliderBase() = default;

SliderBase::~SliderBase() = default;

void SliderBase::setValuePopup (std::unique_ptr<ValuePopup> newPopup)
{
    valuePopup = std::move (newPopup);

    if (valuePopup != nullptr)
        addChildComponent (*valuePopup);
}

//==============================================================================
void SliderBase::setAttachedLabelHovered (bool isHovered, juce::Colour textColour)
{
    if (auto* label = attachedLabel.getComponent())
    {
        label->hovered = isHovered;

        if (! label->keepTextColour)
        {
            label->setColour (juce::Label::textColourId, textColour);
            label->repaint();
        }
    }
}

void SliderBase::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    setAttachedLabelHovered (true, Palette::textBright);
}

void SliderBase::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    setAttachedLabelHovered (false, Palette::text);
}

void SliderBase::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (e);

    if (valuePopup == nullptr)
        return;

    auto area = getLocalBounds();
    area = { area.getX() + 2, area.getY() + 2,
             juce::jmax (0, area.getWidth() - 4), juce::jmax (0, area.getHeight() - 4) };

    // A strip 14 pixels high (15 when the spare height is odd), centred.
    const auto spare = (area.getHeight() - 14) / 2;
    area.removeFromTop (spare);
    area.removeFromBottom (spare);

    valuePopup->setBounds (area);
    valuePopup->showText (getTextFromValue (getValue()));
}

//==============================================================================
juce::String SliderBase::getTextFromValue (double value)
{
    if (! percent && offAtZero && value == 0.0)
        return "OFF";

    if (decibels)
    {
        // Silence, and below it: a negative gain has no level in dB.
        if (value == 0.0 || value < 0.0)
            return "-inf";

        return juce::String (20.0 * std::log10 (value), 1) + "db";
    }

    if (noteMode)
    {
        // Only positive, finite frequencies lie on a note.
        if (value > 0.0 && std::isfinite (value) && centsFromNearestNote (value) == 0)
            return noteNameFromMidiNote (nearestMidiNote (value));

        return juce::String (value, decimalPlaces) + suffix;
    }

    if (percent)
    {
        const auto span = getMaximum() - getMinimum();

        // An empty range has only its minimum.
        const auto proportion = span > 0.0 ? (value - getMinimum()) / span : 0.0;

        if (proportion == 0.0 && offAtZero)
            return "OFF";

        return wholeNumberText (std::trunc (proportion * 100.0 + 0.5)) + "%";
    }

    if (decimalPlaces == 0)
        return wholeNumberText (std::trunc (value + 0.5)) + suffix;

    return juce::String (value, decimalPlaces) + suffix;
}

double SliderBase::getValueFromText (const juce::String& text)
{
    const auto parsed = [&]
    {
        if (percent)
            return getMinimum() + (getMaximum() - getMinimum()) * (text.getDoubleValue() / 100.0);

        if (decibels)
        {
            if (text == "-inf")
                return 0.0;

            return std::pow (10.0, text.getDoubleValue() / 20.0);
        }

        if (noteMode && containsNoteLetter (text))
        {
            auto frequency = getValue();
            frequencyFromNoteName (frequency, text);
            return frequency;
        }

        return text.getDoubleValue();
    }();

    // "nan", "inf" and numbers too big for a double parse without complaint;
    // none of them may reach the slider or the parameter behind it.
    if (! std::isfinite (parsed))
        return getValue();

    return parsed;
}

} // namespace mxq
