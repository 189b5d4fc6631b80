/*
 * Draws linear sliders for LookAndFeelMX and builds their value text boxes. drawLinearSlider
 * paints the background and then the thumb, except for vertical bars, which get only a dark field.
 * Horizontal sliders get a tick ruler and a track filled up to the value; the other styles fall
 * back to LookAndFeel_V2's track. createSliderTextBox picks the label class by style and copies
 * the slider's text-box colours onto the label's editor colour ids.
 */
namespace mxq
{

void LookAndFeelMX::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPos, float minSliderPos, float maxSliderPos,
                                      juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A vertical bar is only a dark field: its text box shows the value.
    if (style == juce::Slider::LinearBarVertical)
    {
        g.fillAll (juce::Colours::darkgrey.withBrightness (0.1f));
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void LookAndFeelMX::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // This check also covers calls that reach this method without going through drawLinearSlider.
    if (style == juce::Slider::LinearBarVertical)
        return;

    if (style != juce::Slider::LinearHorizontal)
    {
        // LookAndFeel_V3 replaced this track with its own; the framework keeps
        // the older, sunken one for every style it does not draw itself.
        juce::LookAndFeel_V2::drawLinearSliderBackground (g, x, y, width, height,
                                                          sliderPos, minSliderPos, maxSliderPos,
                                                          style, slider);
        return;
    }

    // A ruler of eleven ticks, the ends and the middle stronger.
    for (int i = 0; i <= 10; ++i)
    {
        // Tick positions split width minus 2 into tenths starting at x + 1. Each is rounded to a
        // whole pixel and moved half a pixel, so a 1-pixel line covers exactly one column. With x
        // 0 and width 102, tick 1 lands at 11.5.
        const auto px = (float) juce::roundToInt ((float) x + 1.0f + (float) i * (float) (width - 2) / 10.0f) + 0.5f;
        const auto major = (i % 5) == 0;

        g.setColour (juce::Colours::grey.withAlpha (major ? 0.6f : 0.2f));
        g.drawLine (px, (float) y, px, (float) (y + height), major ? 1.5f : 1.0f);
    }

    // The track is 4 pixels high and centred on the slider's middle row.
    const juce::Rectangle<int> track (x, y + height / 2 - 2, width, 4);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (track.toFloat(), 2.0f);

    // The value bar runs from the slider's left edge to sliderPos. When sliderPos is left of x its
    // width clamps to 0 and nothing is drawn. It is at full brightness only while hovered or
    // dragged, and at 70% otherwise.
    const auto barLeft = juce::jmin ((float) x, sliderPos);
    const auto barWidth = juce::jmax (0.0f, sliderPos - (float) x);

    if (barWidth > 0.0f)
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId)
                           .withMultipliedBrightness (slider.isMouseOverOrDragging() ? 1.0f : 0.7f));
        g.fillRoundedRectangle ({ barLeft, (float) track.getY(), barWidth, (float) track.getHeight() }, 2.0f);
    }
}

void LookAndFeelMX::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float, float,
                                           juce::Slider::SliderStyle style, juce::Slider&)
{
    constexpr float pointerSize = 10.0f;
    constexpr float outlineThickness = 0.1f;
    constexpr int pointingUp = 0;

    // Only LinearHorizontal and LinearVertical get a pointer; other styles that reach here draw no
    // thumb. Horizontally the pointer is centred on sliderPos with its top at the slider's
    // mid-height. Vertically it is centred across the width with its top at sliderPos.
    if (style == juce::Slider::LinearHorizontal)
        drawGlassPointer (g, sliderPos - pointerSize * 0.5f, (float) y + (float) height * 0.5f,
                          pointerSize, juce::Colours::grey, outlineThickness, pointingUp);
    else if (style == juce::Slider::LinearVertical)
        drawGlassPointer (g, (float) x + (float) width * 0.5f - pointerSize * 0.5f, sliderPos,
                          pointerSize, juce::Colours::grey, outlineThickness, pointingUp);
}

//==============================================================================
juce::Label* LookAndFeelMX::createSliderTextBox (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    const auto isVerticalBar = style == juce::Slider::LinearBarVertical;

    // A newly allocated label is returned, and its owner is the caller.
    juce::Label* label = isVerticalBar ? static_cast<juce::Label*> (new SliderLabelCompVerticalBar())
                                       : static_cast<juce::Label*> (new SliderLabelComp());

    label->setJustificationType (juce::Justification::centred);

    // Vertical bars start with a grey outline and a 10-pixel font. SliderLabelCompVerticalBar
    // replaces these text and outline colours on mouse enter and exit.
    if (isVerticalBar)
    {
        label->setColour (juce::Label::textColourId, Palette::text);
        label->setColour (juce::Label::outlineColourId, juce::Colour (0xff505050));
        label->setFont (juce::Font (10.0f));
    }
    else
    {
        label->setColour (juce::Label::textColourId, Palette::text);
        label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label->setFont (getDefaultFontWithExtraHeight (1.0f));
    }

    // The editor that the label opens takes its colours from the label, so the
    // slider's own text-box colours still reach the value while it is typed.
    const auto isBar = style == juce::Slider::LinearBar || isVerticalBar;

    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // Bar styles get the editor background at 70% alpha, so the bar shows through while a value is
    // being typed.
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (isBar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));

    return label;
}

} // namespace mxq
