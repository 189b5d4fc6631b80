#pragma once

namespace mxq
{

/** A strip showing the whole extent of a data view: it covers both the total
    and the visible span, and an outline marks where the visible span lies.
    Clicking or dragging centres the visible span on the time under the pointer.
    Subclasses draw a miniature of the data in paintContent.
*/
class DataViewOverview : public juce::Component
{
public:
    explicit DataViewOverview (DataViewController&);

    /** The pixel of time t across the union of the two spans; 0 when that union has no length. */
    double timeToPixel (double t) const;

    /** The time at pixel x; 0 when the strip has no width or the union no length. */
    double pixelToTime (double x) const;

    /** What is drawn beneath the outline; nothing here. */
    virtual void paintContent (juce::Graphics&) {}

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    DataViewController& getController() const noexcept { return controller; }

private:
    juce::Range<double> getExtent() const;

    DataViewController& controller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataViewOverview)
};

} // namespace mxq
