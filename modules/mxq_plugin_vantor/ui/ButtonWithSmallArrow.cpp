/*
 * Draws small triangular arrow buttons. createSmallArrowPath turns a direction and an area into a
 * closed triangle path. On each paint, paintButton calls it with the button's bounds shrunk by 6
 * pixels, drawn over an optional filled and outlined frame.
 */
namespace mxq
{

juce::Path createSmallArrowPath (int direction, juce::Rectangle<float> area)
{
    juce::Path path;

    // Puts the apex on the edge the arrow points to and the two base corners on the opposite edge;
    // an unknown direction yields no points, so the path stays empty.
    const auto apexAndBase = [&]() -> std::optional<std::array<juce::Point<float>, 3>>
    {
        switch (direction)
        {
            case 0:  return std::array<juce::Point<float>, 3> { { { area.getCentreX(), area.getY() }, area.getBottomLeft(), area.getBottomRight() } };
            case 1:  return std::array<juce::Point<float>, 3> { { { area.getCentreX(), area.getBottom() }, area.getTopLeft(), area.getTopRight() } };
            case 2:  return std::array<juce::Point<float>, 3> { { { area.getX(), area.getCentreY() }, area.getTopRight(), area.getBottomRight() } };
            case 3:  return std::array<juce::Point<float>, 3> { { { area.getRight(), area.getCentreY() }, area.getTopLeft(), area.getBottomLeft() } };
            default: return std::nullopt;
        }
    }();

    if (apexAndBase.has_value())
    {
        const auto& [apex, first, second] = *apexAndBase;
        path.startNewSubPath (apex);
        path.lineTo (first);
        path.lineTo (second);
        path.closeSubPath();
    }

    return path;
}

ButtonWithSmallArrow::ButtonWithSmallArrow (const juce::String& name, int directionToUse, bool framedToUse)
    : juce::Button (name), direction (directionToUse), framed (framedToUse)
{
}

void ButtonWithSmallArrow::paintButton (juce::Graphics& g, bool isMouseOverButton, bool)
{
    const auto bounds = getLocalBounds();

    // The face is filled before the colour changes, so the outline drawn below and the arrow share
    // the hover colour.
    if (framed)
    {
        g.setColour (Palette::background);
        g.fillRect (bounds);
    }

    const auto colour = isMouseOverButton ? Palette::textBright : Palette::text;
    g.setColour (colour);

    if (framed)
        g.drawRect (bounds.toFloat(), 1.0f);

    auto area = bounds.toFloat();
    // Shrinks by 3 pixels on each side, e.g. 20 by 14 becomes 14 by 8 around the same centre; a
    // side under 6 pixels clamps to 0.
    area = area.withSizeKeepingCentre (juce::jmax (0.0f, area.getWidth() - 6.0f),
                                       juce::jmax (0.0f, area.getHeight() - 6.0f));
    g.fillPath (createSmallArrowPath (direction, area));
}

} // namespace mxq
