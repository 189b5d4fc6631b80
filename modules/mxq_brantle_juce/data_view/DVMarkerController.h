#pragma once

namespace mxq
{

/** Owns a data view's markers, follows its controller's visible span and
    tells its listeners (the ruler) which markers enter and leave that span.

    Markers are always reported in the order they were added, never by
    address: a marker created where a deleted one lived is a new marker.
    Removing a visible marker reports it as removed before it is deleted.

    The destructor sends nothing, so listeners (the ruler) must go first.
*/
class DVMarkerController : public DataViewController::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Reserved: nothing in the data view sends it. */
        virtual void markersChanged() {}

        /** The marker has entered the visible span. */
        virtual void markerAdded (DVMarker*) = 0;

        /** The marker has left the visible span (or is about to be deleted). */
        virtual void markerRemoved (DVMarker*) = 0;
    };

    /** Follows the given controller's visible span from now on. */
    explicit DVMarkerController (DataViewController&);
    ~DVMarkerController() override;

    /** Adds a marker. Like any change of a marker's time, it is reported at
        the next change of the visible span (or updateVisibleMarkers). */
    DVMarker* addMarker (double time, juce::Colour colour, const juce::String& name);

    /** Deletes one of this controller's markers, reporting it as removed
        first when it was visible. Unknown pointers are ignored. */
    void removeMarker (DVMarker*);

    const juce::OwnedArray<DVMarker>& getMarkers() const noexcept    { return markers; }

    /** The markers strictly inside the visible span, in the order they were added. */
    std::vector<DVMarker*> getVisibleMarkers() const;

    /** The markers reported as visible so far, in the order they were reported. */
    const std::vector<DVMarker*>& getReportedVisibleMarkers() const noexcept  { return visibleMarkers; }

    /** Reports the markers that entered the visible span, then those that left it. */
    void updateVisibleMarkers();

    /** Adding a listener twice has no effect. Listeners are called last-added first. */
    void addListener (Listener*);
    void removeListener (Listener*);

    DataViewController& getController() const noexcept  { return controller; }

    // DataViewController::Listener
    void visibleRangeChanged() override     { updateVisibleMarkers(); }
    void dataViewStateChanged() override    {}
    void selectionChanged() override        {}

private:
    bool isInsideVisibleSpan (const DVMarker&) const;
    bool wasReportedVisible (const DVMarker*) const;

    juce::ListenerList<Listener> listeners;
    DataViewController& controller;
    juce::OwnedArray<DVMarker> markers;
    std::vector<DVMarker*> visibleMarkers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DVMarkerController)
};

} // namespace mxq
