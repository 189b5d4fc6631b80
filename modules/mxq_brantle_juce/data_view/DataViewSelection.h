#pragma once

namespace mxq
{

/** A span of time the user marks by dragging over a channel view. It tells
    the listeners of the controller it was made for whenever it changes.
    end may lie before start; getRange gives the span in order.
    It holds on to the controller's listener list, so it must not outlive it.
*/
class DataViewSelection
{
public:
    explicit DataViewSelection (DataViewController& controllerToNotify) noexcept
        : listeners (controllerToNotify.getListeners()) {}

    /** Activates the selection at t. An inactive selection collapses onto t;
        an active one whose start is already t sends nothing. */
    void setStart (double t);

    /** The same for the end. */
    void setEnd (double t);

    /** Deactivates the selection; start and end keep their values. Clearing
        an inactive selection sends nothing. */
    void clear();

    bool isActive() const noexcept          { return active; }
    double getStart() const noexcept        { return start; }
    double getEnd() const noexcept          { return end; }
    juce::Range<double> getRange() const    { return { std::min (start, end), std::max (start, end) }; }

private:
    void sendSelectionChanged();

    bool active = false;
    juce::ListenerList<DataViewController::Listener>& listeners;
    double start = 0.0, end = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataViewSelection)
};

} // namespace mxq
