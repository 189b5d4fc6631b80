/*
 * Draws a push button from shapes prepared in resized(): an outline, a face and inner face each
 * shrunk 1 pixel further in, an indicator lamp, and the area left over for the caption. resized()
 * also picks the bevel gradients and starts or stops a 250 ms timer when animation is set; each
 * tick advances frameCounter and repaints. isLit() combines the toggle state or forceLit with the
 * frame's parity, and paintButton uses it for the lamp colour, the caption colour and the glow.
 * Changing the style takes effect only when resized() runs again, since painting only fills and
 * strokes the stored paths.
 */
namespace mxq
{

PushButton::Style::Style()
    : textHoverColour (Palette::textBright),
      textColour (Palette::text),
      outlineColour (0xff000000),
      faceColour (juce::Colours::darkgrey.withMultipliedBrightness (0.5f)),
      indicatorColour (0xffffff00)
{
    // The font comes from the shared LookAndFeelMX instance, which this pointer keeps alive only
    // until the constructor ends.
    const juce::SharedResourcePointer<LookAndFeelMX> lookAndFeel;
    font = lookAndFeel->getDefaultFont();
}

PushButton::PushButton()
    : juce::Button ("unnamed")
{
}

PushButton::~PushButton()
{
    // Stops the blink timer so no callback reaches a button being destroyed.
    stopTimer();
}

bool PushButton::isLit() const noexcept
{
    // On even frames only, so a blinking lamp is lit half of the time; with no lamp style it is
    // never lit.
    return style.indicator != 0
        && (getToggleState() || forceLit)
        && frameCounter % 2 == 0;
}

void PushButton::resized()
{
    // A 1 pixel margin so the stroked outline stays inside the component.
    const auto body = getLocalBounds().toFloat().reduced (1.0f);
    bodyArea = body;
    textArea = body;

    const float w = body.getWidth(), h = body.getHeight();
    const float cx = body.getX() + w * 0.5f;
    const float cy = body.getY() + h * 0.5f;

    outlinePath.clear();
    facePath.clear();
    innerPath.clear();
    indicatorPath.clear();

    // A button with no body (the editor sizes it after its first resized())
    // has no shape to build: the ratios below would divide by zero.
    const bool hasBody = w > 0.0f && h > 0.0f;

    // Height over width sets how far the bevel gradient's two ends lie apart; a body 80 wide and
    // 20 high gives 0.25, and since that is below 1 it becomes 0.225.
    bevelSpread = hasBody ? h / w : 1.0f;

    if (bevelSpread < 1.0f)
        bevelSpread *= 0.9f;

    if (hasBody)
    {
        buildOutline (body);
        // Rounds every corner of the outline by 2 pixels, including the tips of the triangles and
        // tags.
        outlinePath = outlinePath.createPathWithRoundedCorners (2.0f);
    }

    // Both gradients are centred on the body, so their colours change over a few pixels in the
    // middle and are flat elsewhere; the pressed one spans twice as far.
    upGradient = juce::ColourGradient (juce::Colours::white,
                                       cx - bevelSpread * 0.5f, cy - 0.5f,
                                       style.faceColour.withMultipliedBrightness (0.5f),
                                       cx + bevelSpread * 0.5f, cy + 0.5f,
                                       false);
    downGradient = juce::ColourGradient (juce::Colour (0xff808080),
                                         cx - bevelSpread, cy - 1.0f,
                                         juce::Colour (0xff000000),
                                         cx + bevelSpread, cy + 1.0f,
                                         false);

    if (hasBody)
    {
        // Scaling about the centre by (w - 2) / w and (h - 2) / h moves each edge 1 pixel inwards;
        // applying it twice gives the inner face 2 pixels in.
        const auto shrink = juce::AffineTransform::scale ((w - 2.0f) / w, (h - 2.0f) / h, cx, cy);
        facePath = outlinePath;
        facePath.applyTransform (shrink);
        innerPath = facePath;
        innerPath.applyTransform (shrink);

        // Only the outline is stretched, so it reaches past the face at the tip.
        if (style.shape == 3)
            outlinePath.applyTransform (juce::AffineTransform::scale (1.04f, 1.0f));
        else if (style.shape == 2)
            outlinePath.applyTransform (juce::AffineTransform::scale (1.04f, 1.0f).translated (-0.04f * w, 0.0f));

        buildIndicator (body);
    }

    // Runs on every resize, so switching animate takes effect at the next resized(); an already
    // running timer is not restarted.
    if (! style.animate)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (250);
}

void PushButton::buildOutline (juce::Rectangle<float> body)
{
    const float x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();
    const float cy = y + h * 0.5f;

    // Adds one closed polygon to the outline, starting a new sub-path at the first point and
    // drawing lines to the rest.
    auto polygon = [this] (std::initializer_list<juce::Point<float>> points)
    {
        bool first = true;

        for (auto p : points)
        {
            if (first)
                outlinePath.startNewSubPath (p);
            else
                outlinePath.lineTo (p);

            first = false;
        }

        outlinePath.closeSubPath();
    };

    switch (style.shape)
    {
        case 0:
            outlinePath.addRectangle (body);
            break;

        case 1:
            outlinePath.addRoundedRectangle (body, h / 12.0f);
            break;

        case 2:
            polygon ({ { x, cy }, { x + w, y }, { x + w, y + h } });
            // The pointed end takes a third of the width, so the caption is kept out of it; shapes
            // 4 to 7 give up a fifth.
            textArea.removeFromLeft (0.33f * w);
            break;

        case 3:
            polygon ({ { x + w, cy }, { x, y }, { x, y + h } });
            textArea.removeFromRight (0.33f * w);
            break;

        case 4:
            // A tag pointing left: the point is half the height in from the left edge, so the
            // sloped edges meet at 45 degrees.
            polygon ({ { x + w, y }, { x + h / 2, y }, { x, cy }, { x + h / 2, y + h }, { x + w, y + h } });
            textArea.removeFromLeft (0.2f * w);
            break;

        case 5:
            polygon ({ { x, y }, { x + w - h / 2, y }, { x + w, cy }, { x + w - h / 2, y + h }, { x, y + h } });
            textArea.removeFromRight (0.2f * w);
            break;

        case 6:
            outlinePath.startNewSubPath (x + w, y);
            outlinePath.lineTo (x + h / 2, y);
            outlinePath.quadraticTo (x, cy, x + h / 2, y + h);
            outlinePath.lineTo (x + w, y + h);
            outlinePath.closeSubPath();
            textArea.removeFromLeft (0.2f * w);
            break;

        case 7:
            outlinePath.startNewSubPath (x, y);
            outlinePath.lineTo (x + w - h / 2, y);
            outlinePath.quadraticTo (x + w, cy, x + w - h / 2, y + h);
            outlinePath.lineTo (x, y + h);
            outlinePath.closeSubPath();
            textArea.removeFromRight (0.2f * w);
            break;

        // Any other shape leaves the outline empty, and so also the face and inner face made from
        // it.
        default:
            break;
    }
}

void PushButton::buildIndicator (juce::Rectangle<float> body)
{
    const float w = body.getWidth(), h = body.getHeight();

    if (style.indicator == 2)
    {
        // The bar starts 15 percent of the height down and keeps 7 percent of it: at a height of
        // 20 it lies 3 pixels below the top, 1.4 high, and covers the middle 60 percent of the
        // width with fully rounded ends.
        auto bar = body.withTrimmedTop (0.15f * h);
        bar.removeFromBottom (0.78f * h);
        bar = bar.reduced (0.2f * w, 0.0f);

        indicatorPath.addRoundedRectangle (bar, bar.getHeight() * 0.5f);
        textArea.removeFromTop (0.3f * h);
    }
    else if (style.indicator == 1)
    {
        const float cy = body.getY() + h * 0.5f;
        // The dot sits at a fixed 10 pixels from the left, not relative to the body, and the
        // caption gives up the first 14 pixels.
        indicatorPath.addEllipse (10.0f, cy - 3.0f, 5.0f, 6.0f);
        textArea.removeFromLeft (14.0f);
    }
}

void PushButton::timerCallback()
{
    ++frameCounter;
    repaint();
}

void PushButton::paintButton (juce::Graphics& g, bool mouseOver, bool pressed)
{
    const bool lit = isLit();

    drawBody (g, pressed);

    // An unlit lamp is still drawn, in the indicator colour at 5 percent brightness, so the off
    // lamp stays visible.
    g.setColour (lit ? style.indicatorColour : style.indicatorColour.withBrightness (0.05f));
    g.fillPath (indicatorPath);

    drawCaption (g, mouseOver, lit);

    // The glow is painted last so it lies over the caption as well.
    if (lit)
        drawGlow (g);
}

void PushButton::drawBody (juce::Graphics& g, bool pressed)
{
    g.setColour (style.outlineColour);
    g.fillPath (outlinePath);

    g.setColour (style.outlineColour.withAlpha (0.2f));
    g.strokePath (outlinePath, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (style.faceColour);
    g.fillPath (facePath);

    g.beginTransparencyLayer (0.13f);
    g.setGradientFill (pressed ? downGradient : upGradient);
    g.fillPath (facePath);
    g.endTransparencyLayer();

    setVerticalGradientFill (g, getLocalBounds(), style.faceColour, 0.8f);
    g.fillPath (innerPath);
}

void PushButton::drawCaption (juce::Graphics& g, bool mouseOver, bool lit)
{
    auto colour = style.textColour;

    if (mouseOver)
        colour = style.textHoverColour;

    if (style.indicator == 3 && lit)
        colour = style.indicatorColour;

    g.setColour (colour);
    drawButtonContent (g, textArea);
}

void PushButton::drawGlow (juce::Graphics& g)
{
    const auto lamp = indicatorPath.getBounds();
    const auto centre = lamp.getCentre();

    // Alpha byte 12, i.e. 0.05 truncated: JUCE now rounds withAlpha (0.05f)
    // up to 13, which would brighten the glow by a step.
    constexpr juce::uint8 glowAlpha = 12;

    // A radial gradient from the lamp's centre fading out at one lamp width from it; fillAll
    // spreads it over the whole component.
    g.setGradientFill (juce::ColourGradient (style.indicatorColour.withAlpha (glowAlpha), centre,
                                             style.indicatorColour.withAlpha (0.0f),
                                             { centre.x + lamp.getWidth(), centre.y },
                                             true));
    g.fillAll();
}

void PushButton::drawButtonContent (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setFont (style.font);

    const auto caption = getButtonText();
    // Split at the first space only: "LOW CUT" draws "LOW" above and "CUT" below, and "A B C" puts
    // "B C" on the second line.
    const auto first = caption.upToFirstOccurrenceOf (" ", false, false);
    const auto rest = caption.fromFirstOccurrenceOf (" ", false, false);

    if (rest.isNotEmpty())
    {
        // The two lines are centred in overlapping areas trimmed by 10 pixels at the bottom and 8
        // at the top, which puts them about 9 pixels apart.
        g.drawText (first, area.withTrimmedBottom (10.0f), juce::Justification::centred, false);
        g.drawText (rest, area.withTrimmedTop (8.0f), juce::Justification::centred, false);
    }
    else
    {
        g.drawText (first, area, juce::Justification::centred, false);
    }
}

} // namespace mxq
