#pragma once

namespace mxq
{

/** The horizontal ruler of a data view. It lays out major and minor ticks
    for the controller's visible span (the channel views draw them as their
    time grid), pans the span when dragged sideways and, beyond a 30-pixel
    dead zone, zooms it when dragged up or down. It also carries one flag per
    visible marker of its marker controller.

    Every fourth minor tick is major, counted from time 0. The ruler lays out
    no ticks while it is narrower than minimumTickDistance, and it never loops
    without end, whatever the span.

    The owner links the ruler to the controller (DataViewController::setRuler)
    when the channel views are to draw its ticks; the ruler unlinks itself when
    it goes. It must be destroyed before the marker controller.
*/
class DataViewRuler : public juce::Component,
                      public DataViewController::Listener,
                      public DVMarkerController::Listener
{
public:
    enum ColourIds
    {
        dataViewBackgroundColourId = DataViewColours::dataViewBackgroundColourId,
        dataViewForegroundColourId = DataViewColours::dataViewForegroundColourId
    };

    struct RulerTick
    {
        double position = 0.0;  // pixel x in the ruler; may be negative
        bool isMajor = false;
        juce::String label;     // drawn for major ticks only
    };

    /** Registers with the controller and, when given, the marker controller.
        minimumTickDistance is the label density: width / minimumTickDistance
        major steps fit across the ruler. */
    DataViewRuler (DataViewController&, DVMarkerController* markerController = nullptr, int minimumTickDistance = 80);
    ~DataViewRuler() override;

    //==========================================================================
    /** The label of a tick at this time: the time truncated toward zero to a
        multiple of the major spacing, as a whole number. */
    virtual juce::String formatTickLabel (double time);

    /** Time between major steps so that at most maxTicks of them cover range:
        10, 100, 1000 … */
    virtual double getTickSpacing (double range, int maxTicks);

    /** A popup-menu press: prepares the ruler's menu (createPopupMenu). */
    virtual void showPopupMenu (const juce::MouseEvent&);

    /** The ruler's menu: "Add Marker" (id 1). */
    juce::PopupMenu createPopupMenu() const;

    //==========================================================================
    /** New spacing and ticks for the current span and width; repaints and
        places the marker flags. */
    void updateTicks();

    /** Rebuilds the tick list from the current spacing. */
    void computeTicks();

    /** formatTickLabel of the time at pixel x. */
    juce::String getTickLabelAt (double x);

    /** The value rounded to the nearest minor step (halves away from zero). */
    double snapToMinorTick (int value) const;

    /** 1.04 to the power steps times the fraction at the last press, within [0, 1]. */
    double getVisibleFractionForDrag (int steps) const;

    void setMinimumTickDistance (int pixels);
    int getMinimumTickDistance() const noexcept                 { return minimumTickDistance; }
    double getMajorTickSpacing() const noexcept                 { return majorTickSpacing; }
    double getMinorTickSpacing() const noexcept                 { return minorTickSpacing; }
    const juce::Array<RulerTick>& getTicks() const noexcept     { return ticks; }
    double getAnchorTime() const noexcept                       { return anchorTime; }
    double getFractionAtMouseDown() const noexcept              { return fractionAtMouseDown; }
    DataViewController& getController() const noexcept          { return controller; }

    const juce::OwnedArray<DVRulerMarkerComponent>& getMarkerComponents() const noexcept { return markerComponents; }
    void layoutMarkerComponent (DVRulerMarkerComponent&);
    void layoutMarkerComponents();

    /** false: the ruler paints its own background, tick lines and labels
        along its top; true: only boxed labels along its bottom edge, for use
        over a plot. */
    bool overlayMode = false;

    //==========================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    // DataViewController::Listener
    void visibleRangeChanged() override     { updateTicks(); }
    void dataViewStateChanged() override    {}
    void selectionChanged() override        {}

    // DVMarkerController::Listener
    void markerAdded (DVMarker*) override;
    void markerRemoved (DVMarker*) override;

private:
    double timeAtPixel (double x) const;
    void drawTickLine (juce::Graphics&, float x, float yTop, float yBottom);

    double anchorTime = 0.0;
    DataViewController& controller;
    int minimumTickDistance;
    double majorTickSpacing = 0.0;
    double minorTickSpacing = 0.0;
    double fractionAtMouseDown = 1.0;
    juce::Array<RulerTick> ticks;
    juce::OwnedArray<DVRulerMarkerComponent> markerComponents;
    DVMarkerController* markerController;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DataViewRuler)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataViewRuler)
};

} // namespace mxq
