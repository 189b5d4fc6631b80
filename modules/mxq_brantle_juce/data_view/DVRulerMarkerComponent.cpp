/*
 * Draws one marker's flag and turns a horizontal drag into a new time for that marker, using the
 * ruler's width and its controller's visible span. The marker is held weakly, so each method that
 * uses it first checks that it still exists.
 */
namespace mxq
{

DVRulerMarkerComponent::DVRulerMarkerComponent (DataViewRuler& rulerToUse, DVMarker* markerToShow)
    : marker (markerToShow), ruler (rulerToUse)
{
}

std::unique_ptr<DVRulerMarkerComponent> DVRulerMarkerComponent::createMarkerComponent (DVMarker* markerToShow,
                                                                                       DataViewRuler& rulerToUse)
{
    return std::make_unique<DVRulerMarkerComponent> (rulerToUse, markerToShow);
}

void DVRulerMarkerComponent::mouseDown (const juce::MouseEvent&)
{
    // The drag is measured from where the flag stood when pressed, not from its current position.
    dragStartX = getX();
}

void DVRulerMarkerComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* shown = marker.get();
    const auto width = ruler.getWidth();

    if (shown == nullptr || width <= 0)
        return;

    // The flag's centre after the move, in ruler pixels.
    const auto x = dragStartX + e.getDistanceFromDragStartX() + 5;
    const auto& controller = ruler.getController();
    const auto start = controller.getVisibleStart();
    // Pixels map to time linearly: a span of 2 to 6 over 400 pixels with an x of 100 gives 4 / 400
    // * 100 + 2 = 3.
    const auto time = (controller.getVisibleEnd() - start) / width * x + start;

    // An infinite or undefined span gives a non-finite time, which is not stored.
    if (std::isfinite (time))
        shown->time = time;
}

void DVRulerMarkerComponent::paint (juce::Graphics& g)
{
    auto* shown = marker.get();

    if (shown == nullptr)
        return;

    const auto w = (float) getWidth();

    g.setColour (shown->getColour());
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 10.0f));

    juce::Path triangle;
    triangle.startNewSubPath (0.0f, 0.0f);
    triangle.lineTo (w / 2.0f, 10.0f);
    triangle.lineTo (w, 0.0f);
    triangle.closeSubPath();
    g.fillPath (triangle);

    g.setFont (10.0f);
    g.setColour (juce::Colour (0xff000000));
    g.drawText (shown->getName(), juce::Rectangle<int> (0, 0, 10, 10), juce::Justification::centred, false);
}

} // namespace mxq
