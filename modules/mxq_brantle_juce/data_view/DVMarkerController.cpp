/*
 * Keeps the owned markers plus a list of those already reported as visible. Each visible-span
 * change from the followed controller runs updateVisibleMarkers, which compares the two and tells
 * listeners only the differences. removeMarker keeps the reported list in step, so the list never
 * holds a deleted marker.
 */
namespace mxq
{

DVMarkerController::DVMarkerController (DataViewController& controllerToFollow)
    : controller (controllerToFollow)
{
    controller.addListener (this);
}

DVMarkerController::~DVMarkerController()
{
    controller.removeListener (this);
    // The reported list is emptied before the markers are deleted, so it never holds a freed
    // pointer.
    visibleMarkers.clear();
    markers.clear (true); // from the last to the first
}

DVMarker* DVMarkerController::addMarker (double time, juce::Colour colour, const juce::String& name)
{
    return markers.add (new DVMarker (time, colour, name));
}

void DVMarkerController::removeMarker (DVMarker* marker)
{
    if (marker == nullptr || ! markers.contains (marker))
        return;

    // Reported while it still exists, so that no listener keeps a flag for it
    // and a new marker at the same address is not taken for this one.
    if (wasReportedVisible (marker))
    {
        visibleMarkers.erase (std::find (visibleMarkers.begin(), visibleMarkers.end(), marker));
        listeners.call ([marker] (Listener& l) { l.markerRemoved (marker); });
    }

    markers.removeObject (marker, true);
}

std::vector<DVMarker*> DVMarkerController::getVisibleMarkers() const
{
    std::vector<DVMarker*> visible;

    for (auto* marker : markers)
        if (isInsideVisibleSpan (*marker))
            visible.push_back (marker);

    return visible;
}

void DVMarkerController::updateVisibleMarkers()
{
    std::vector<DVMarker*> added, removed;

    // Changes are gathered first and reported afterwards, so listener calls cannot alter the array
    // while it is being iterated.
    for (auto* marker : markers)
    {
        const auto nowVisible = isInsideVisibleSpan (*marker);
        const auto wasVisible = wasReportedVisible (marker);

        if (nowVisible && ! wasVisible)
            added.push_back (marker);
        else if (wasVisible && ! nowVisible)
            removed.push_back (marker);
    }

    // A listener may remove markers while it is told about others.
    for (auto* marker : added)
    {
        // A marker deleted by an earlier listener call is skipped rather than reported.
        if (! markers.contains (marker))
            continue;

        visibleMarkers.push_back (marker);
        listeners.call ([marker] (Listener& l) { l.markerAdded (marker); });
    }

    for (auto* marker : removed)
    {
        // Rechecked because a listener may have removed this marker, which already erased it from
        // the reported list.
        if (! markers.contains (marker) || ! wasReportedVisible (marker))
            continue;

        visibleMarkers.erase (std::find (visibleMarkers.begin(), visibleMarkers.end(), marker));
        listeners.call ([marker] (Listener& l) { l.markerRemoved (marker); });
    }
}

void DVMarkerController::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void DVMarkerController::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

bool DVMarkerController::isInsideVisibleSpan (const DVMarker& marker) const
{
    // Both ends are strict: with a span of 0 to 10, markers at 0 or 10 are outside and one at 5 is
    // inside.
    return marker.time > controller.getVisibleStart() && marker.time < controller.getVisibleEnd();
}

bool DVMarkerController::wasReportedVisible (const DVMarker* marker) const
{
    return std::find (visibleMarkers.begin(), visibleMarkers.end(), marker) != visibleMarkers.end();
}

} // namespace mxq
