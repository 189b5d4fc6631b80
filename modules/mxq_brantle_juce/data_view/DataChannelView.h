#pragma once

namespace mxq
{

class DataChannelVerticalAxis;

/** Plots one data channel against the controller's visible span: the ruler's
    ticks as a time grid, the values as a line (or bars) one pixel column per
    step of time, the selection as a translucent band and, while the mouse is
    over the channel's axis, horizontal lines at the axis labels.

    Dragging across the view marks a selection; a click without a drag clears
    it. Cursors, shown while a selection exists, sit at their own times.

    Values are fetched once per change of the visible start, time per pixel or
    width; whole-number starts and steps let repaints reuse the last fetch.
    Call invalidateCache when the data changes under a fixed span.
*/
class DataChannelView : public juce::Component,
                        public DataViewController::Listener
{
public:
    using Pairs = std::vector<std::pair<float, float>>;

    /** Registers with the controller. The channel and selection may be set later. */
    DataChannelView (DataViewController&, DataViewSelection*, DataChannel* channel = nullptr);
    ~DataChannelView() override;

    void setChannel (DataChannel*);
    DataChannel* getChannel() const noexcept                { return channel; }
    DataViewController& getController() const noexcept      { return controller; }
    DataViewSelection* getSelection() const noexcept        { return selection; }

    /** 0 draws the controller's ruler ticks as the time grid; anything else draws none. */
    int timeGridMode = 0;

    /** Makes the next paint fetch the values again. */
    void invalidateCache() noexcept                         { cacheValid = false; }

    /** A cursor at the times the source returns; the view owns it. */
    DataViewCursor* addCursor (std::function<double()> timeSource);
    const juce::OwnedArray<DataViewCursor>& getCursors() const noexcept { return cursors; }
    void updateCursors();

    //==========================================================================
    void paint (juce::Graphics&) override;
    void paintArea (juce::Graphics&, juce::Rectangle<int> area);
    void drawGrid (juce::Graphics&, juce::Rectangle<int> area);
    void drawData (juce::Graphics&, juce::Rectangle<int> area);
    void drawSelection (juce::Graphics&);

    /** The value's y in a height: the maximum at 0, the minimum at height.
        Not finite when the channel's maximum equals its minimum. */
    float valueToY (float value, float height) const;

    /** The band the selection (lo, hi) covers, full height, wherever it
        lies (times far off the view give huge or infinite x); empty while the
        view has no width or the visible span no length. */
    juce::Rectangle<float> getSelectionArea (juce::Range<double> times) const;

    /** The high value drawn in a column in line mode; 0 outside the columns. */
    double getColumnValue (int column) const;

    /** The time at pixel x. */
    double timeAtPixel (int x) const;

    void axisMouseEntered (DataChannelVerticalAxis*);
    void axisMouseExited();
    DataChannelVerticalAxis* getHoveredAxis() const noexcept { return axisHovered ? hoveredAxis : nullptr; }

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    // DataViewController::Listener
    void visibleRangeChanged() override;
    void dataViewStateChanged() override    {}
    void selectionChanged() override;

    /** The colour of the bars some channels prefer. */
    static constexpr juce::uint32 barColour = 0xffff69b4;

private:
    /** The x of the selection's two ends, unlimited. */
    juce::Range<float> getSelectionEdges (juce::Range<double> times) const;

    std::vector<double> columnValues;
    int cachedCount = 0;
    double cachedStart = 0.0, cachedStep = 0.0;   // stored truncated to whole numbers
    bool cacheValid = false;
    bool selecting = false;
    DataChannel* channel;
    Pairs data;
    DataViewController& controller;
    DataViewSelection* selection;
    juce::OwnedArray<DataViewCursor> cursors;
    DataChannelVerticalAxis* hoveredAxis = nullptr;
    bool axisHovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataChannelView)
};

} // namespace mxq
