namespace mxq
{

namespace
{
    // The first 30 pixels of vertical drag only pan; each pixel beyond them
    // zooms by 4 %.
    constexpr int zoomDeadZone = 30;
    constexpr float zoomPerPixel = 1.04f;

    // Spacings grow tenfold until they fit; they stop well before infinity.
    constexpr double largestTickSpacing = 1.0e300;

    // Far more than any width shows (ticks left of the ruler count too); it
    // only ends the loop when the spacing vanishes against the times.
    constexpr int maximumTickCount = 100000;

    constexpr int labelHeight = 12;
}

DataViewRuler::DataViewRuler (DataViewController& controllerToUse, DVMarkerController* markerControllerToUse,
                              int minimumTickDistanceToUse)
    : controller (controllerToUse),
      minimumTickDistance (minimumTickDistanceToUse),
      markerController (markerControllerToUse)
{
    controller.addListener (this);

    if (markerController != nullptr)
    {
        markerController->addListener (this);

        // Markers reported before this ruler existed get their flags too.
        for (auto* marker : markerController->getReportedVisibleMarkers())
            markerAdded (marker);
    }
}

DataViewRuler::~DataViewRuler()
{
    controller.removeListener (this);

    if (markerController != nullptr)
        markerController->removeListener (this);

    if (controller.getRuler() == this)
        controller.setRuler (nullptr);

    masterReference.clear();
    markerComponents.clear (true); // from the last to the first
    ticks.clear();
}

//==============================================================================
juce::String DataViewRuler::formatTickLabel (double time)
{
    if (! (majorTickSpacing > 0.0) || ! std::isfinite (time))
        return {};

    const auto truncated = std::trunc (std::trunc (time / majorTickSpacing) * majorTickSpacing);

    if (std::abs (truncated) < 9.0e18)
        return juce::String ((juce::int64) truncated);

    return juce::String (truncated, 0);
}

double DataViewRuler::getTickSpacing (double range, int maxTicks)
{
    auto spacing = 10.0;

    while (range / spacing > maxTicks && spacing < largestTickSpacing)
        spacing *= 10.0;

    return spacing;
}

void DataViewRuler::showPopupMenu (const juce::MouseEvent&)
{
    // Prepared only: showing it and acting on "Add Marker" is up to a subclass,
    // which finds the time of the press in getAnchorTime().
    const auto menu = createPopupMenu();
    juce::ignoreUnused (menu);
}

juce::PopupMenu DataViewRuler::createPopupMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Add Marker", true, false);
    return menu;
}

//==============================================================================
void DataViewRuler::updateTicks()
{
    const auto maxTicks = minimumTickDistance > 0 ? getWidth() / minimumTickDistance : 0;

    if (maxTicks <= 0)
    {
        // Too narrow for a single label (or no density set): no ticks at all.
        ticks.clear();
    }
    else
    {
        const auto spacing = getTickSpacing (controller.getVisibleLength(), maxTicks);
        majorTickSpacing = spacing;
        minorTickSpacing = spacing * 0.25;
        computeTicks();
    }

    repaint();
    layoutMarkerComponents();
}

void DataViewRuler::computeTicks()
{
    const auto width = getWidth();

    if (width == 0)
        return;

    ticks.clear();

    const auto start = controller.getVisibleStart();
    const auto span = controller.getVisibleLength();
    const auto minor = minorTickSpacing;

    if (! (span > 0.0) || ! std::isfinite (span) || ! std::isfinite (start)
        || ! (minor > 0.0) || ! std::isfinite (minor))
        return;

    const auto timePerPixel = span / width;

    // From the start truncated to a whole number, rounded to a minor step:
    // the first ticks may lie left of the ruler.
    const auto firstTime = std::round (std::trunc (start) / minor) * minor;

    // Each tick from the first one rather than by repeated addition, so that a
    // step too small to change a large time cannot stall the loop.
    for (int k = 0; k < maximumTickCount; ++k)
    {
        const auto time = firstTime + k * minor;
        const auto position = (time - start) / timePerPixel;

        if (! (width > position))
            break;

        const auto index = std::trunc (time / minor + 0.5);

        RulerTick tick;
        tick.position = position;
        tick.isMajor = std::fmod (index, 4.0) == 0.0;
        tick.label = getTickLabelAt (position);
        ticks.add (std::move (tick));
    }
}

juce::String DataViewRuler::getTickLabelAt (double x)
{
    return formatTickLabel (timeAtPixel (x));
}

double DataViewRuler::snapToMinorTick (int value) const
{
    if (! (minorTickSpacing > 0.0))
        return value;

    return std::round (value / minorTickSpacing) * minorTickSpacing;
}

double DataViewRuler::getVisibleFractionForDrag (int steps) const
{
    const auto factor = std::pow (zoomPerPixel, (float) steps);
    const auto fraction = factor * fractionAtMouseDown;

    // An infinite factor times a fraction of 0 is no fraction at all.
    if (std::isnan (fraction))
        return juce::jlimit (0.0, 1.0, fractionAtMouseDown);

    return juce::jlimit (0.0, 1.0, fraction);
}

void DataViewRuler::setMinimumTickDistance (int pixels)
{
    minimumTickDistance = pixels;
    updateTicks();
}

//==============================================================================
void DataViewRuler::paint (juce::Graphics& g)
{
    const juce::Font font;
    const auto height = getHeight();
    const auto labelY = overlayMode ? height - 2 - labelHeight : 2;
    const auto background = DataViewColours::find (*this, dataViewBackgroundColourId);
    const auto foreground = DataViewColours::find (*this, dataViewForegroundColourId);

    if (! overlayMode)
        g.fillAll (background);

    g.setColour (foreground);
    g.setFont (font);

    for (const auto& tick : ticks)
    {
        if (! overlayMode)
            drawTickLine (g, (float) tick.position, tick.isMajor ? 0.0f : (float) (height - 5), (float) height);

        if (! tick.isMajor)
            continue;

        const auto area = juce::Rectangle<float> ((float) tick.position + 2.0f, (float) labelY,
                                                  font.getStringWidthFloat (tick.label), (float) labelHeight)
                              .getSmallestIntegerContainer();

        if (overlayMode)
        {
            g.setColour (background.withAlpha (0.7f));
            g.fillRect (area.expanded (2));
        }

        g.setColour (foreground);
        g.drawText (tick.label, area, juce::Justification::left, false);
    }
}

void DataViewRuler::drawTickLine (juce::Graphics& g, float x, float yTop, float yBottom)
{
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha (0.2f));
    g.drawLine (x + 0.5f, yTop, x + 0.5f, yBottom);
}

void DataViewRuler::resized()
{
    updateTicks();
}

void DataViewRuler::mouseDown (const juce::MouseEvent& e)
{
    anchorTime = timeAtPixel (e.getMouseDownX());

    if (e.mods.isPopupMenu())
    {
        showPopupMenu (e);
        return;
    }

    fractionAtMouseDown = controller.getVisibleFraction();
}

void DataViewRuler::mouseDrag (const juce::MouseEvent& e)
{
    const auto dx = e.getDistanceFromDragStartX();
    const auto dy = e.getDistanceFromDragStartY();
    const auto distance = std::abs (dy);
    const auto steps = distance < zoomDeadZone ? 0 : (distance - zoomDeadZone) * (dy < 0 ? -1 : 1);

    controller.setVisibleFraction (getVisibleFractionForDrag (steps));
    controller.placeTimeAtPixel (getWidth(), e.getMouseDownX() + dx, anchorTime);
}

double DataViewRuler::timeAtPixel (double x) const
{
    const auto width = getWidth();
    const auto start = controller.getVisibleStart();

    if (width <= 0)
        return start;

    return controller.getVisibleLength() / width * x + start;
}

//==============================================================================
void DataViewRuler::markerAdded (DVMarker* marker)
{
    auto component = DVRulerMarkerComponent::createMarkerComponent (marker, *this);
    addAndMakeVisible (*component);
    layoutMarkerComponent (*component);
    markerComponents.add (component.release());
}

void DataViewRuler::markerRemoved (DVMarker* marker)
{
    for (int i = 0; i < markerComponents.size(); ++i)
    {
        if (markerComponents.getUnchecked (i)->getMarker() == marker)
        {
            markerComponents.remove (i, true);
            return;
        }
    }
}

void DataViewRuler::layoutMarkerComponent (DVRulerMarkerComponent& component)
{
    auto* marker = component.getMarker();

    if (marker == nullptr)
    {
        // Its marker is gone: nothing to place it by, nothing to show.
        component.setVisible (false);
        return;
    }

    const auto width = getWidth();
    const auto span = controller.getVisibleLength();

    if (width <= 0 || ! (span > 0.0))
        return;

    const auto x = (marker->time - controller.getVisibleStart()) / (span / width) - 5.0;

    if (! std::isfinite (x))
        return;

    // Far-off flags are parked just outside the ruler rather than overflowing an int.
    const auto left = (int) juce::jlimit (-1.0e6, 1.0e6 + width, x);
    component.setBounds (left, 0, 10, getHeight());
}

void DataViewRuler::layoutMarkerComponents()
{
    for (auto* component : markerComponents)
        layoutMarkerComponent (*component);
}

} // namespace mxq
