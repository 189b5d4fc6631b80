#pragma once

namespace mxq
{

class DataViewRuler;

/** A marker's flag on the ruler: a band with a downward triangle and the
    marker's name. Dragging it moves the marker's time; the flag itself moves
    at the ruler's next layout. Once the marker is gone it draws nothing and
    ignores drags.
*/
class DVRulerMarkerComponent : public juce::Component
{
public:
    DVRulerMarkerComponent (DataViewRuler&, DVMarker*);

    static std::unique_ptr<DVRulerMarkerComponent> createMarkerComponent (DVMarker*, DataViewRuler&);

    /** Null once the marker has been deleted. */
    DVMarker* getMarker() const noexcept    { return marker.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int dragStartX = 0;
    juce::WeakReference<DVMarker> marker;
    DataViewRuler& ruler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DVRulerMarkerComponent)
};

} // namespace mxq
