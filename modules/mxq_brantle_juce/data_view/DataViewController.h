#pragma once

namespace mxq
{

class DataViewRuler;

/** The model a data view's components share: the visible span of the time
    axis, the span data exists for, limits on the visible length and a follow
    mode. Components hold it by plain pointer and must go before it.

    Times are plain doubles in the data's own unit. A component W pixels wide
    shows time visibleStart + x * (visibleEnd - visibleStart) / W at pixel x.

    Every operation that moves the visible span applies the constraints and
    tells the listeners only when the span really changed. Values that are not
    finite are ignored, so a bad input never leaves a NaN span behind.
*/
class DataViewController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The visible span moved or changed length. */
        virtual void visibleRangeChanged() = 0;

        /** Reserved: nothing in the data view sends it. */
        virtual void dataViewStateChanged() = 0;

        /** The selection was set, moved or cleared. */
        virtual void selectionChanged() {}
    };

    enum FollowMode
    {
        none      = 0, // the span stays where it is put
        followEnd = 1, // the span keeps its length and ends at totalEnd
        showAll   = 3  // the span is the total span
    };

    DataViewController() = default;

    //==========================================================================
    /** Follow mode, length limits, then keepInsideTotalRange. Sends nothing. */
    void applyConstraints();

    /** Only the minimum and maximum length steps. Sends nothing. */
    void applyLengthLimits();

    /** Keeps the visible length and puts anchorTime at pixel x of a component
        width pixels wide; leaves follow mode. A width of 0 or less changes nothing. */
    void placeTimeAtPixel (int width, double x, double anchorTime);

    /** Keeps the visible length and centres the span on t; leaves follow mode. */
    void centreOnTime (double t);

    /** Makes the visible length the fraction f of the total length, keeping the
        start; a fraction of 1 or more shows everything (follow mode showAll). */
    void setVisibleFraction (double f);

    /** Visible length over total length; 1 when the total length is 0. */
    double getVisibleFraction() const;

    //==========================================================================
    /** Sets the visible span (end not before start), then applies the constraints. */
    void setVisibleRange (double start, double end);

    /** Sets the span data exists for (end not before start), then applies the constraints. */
    void setTotalRange (double start, double end);

    /** Sets the length limits, then applies the constraints. The maximum wins
        when the two disagree. */
    void setLengthLimits (double minimumLength, double maximumLength);

    void setKeepInsideTotalRange (bool shouldKeepInside);

    /** none, followEnd or showAll; other values are ignored. */
    void setFollowMode (int newMode);

    /** Leaves follow mode, applies the constraints and tells every listener
        that the visible span changed, whether or not it did. A selection drag
        starts this way, so that views repaint even on a span that stays put. */
    void stopFollowingAndNotify();

    /** The ruler whose ticks the channel views draw as their time grid. */
    void setRuler (DataViewRuler* newRuler) noexcept     { ruler = newRuler; }
    DataViewRuler* getRuler() const noexcept             { return ruler; }

    double getVisibleStart() const noexcept              { return visibleStart; }
    double getVisibleEnd() const noexcept                { return visibleEnd; }
    double getVisibleLength() const noexcept             { return visibleEnd - visibleStart; }
    double getTotalStart() const noexcept                { return totalStart; }
    double getTotalEnd() const noexcept                  { return totalEnd; }
    double getMinimumVisibleLength() const noexcept      { return minimumVisibleLength; }
    double getMaximumVisibleLength() const noexcept      { return maximumVisibleLength; }
    bool getKeepInsideTotalRange() const noexcept        { return keepInsideTotalRange; }
    int getFollowMode() const noexcept                   { return followMode; }

    //==========================================================================
    /** Adding a listener twice has no effect. Listeners are called last-added first. */
    void addListener (Listener*);

    /** Removes the listener's first occurrence. */
    void removeListener (Listener*);

    /** The list the selection also notifies. */
    juce::ListenerList<Listener>& getListeners() noexcept { return listeners; }

private:
    void notifyIfChanged (double startOnEntry, double endOnEntry);
    void sendVisibleRangeChanged();

    juce::ListenerList<Listener> listeners;
    bool keepInsideTotalRange = false;
    DataViewRuler* ruler = nullptr;
    double minimumVisibleLength = 0.0;
    double maximumVisibleLength = std::numeric_limits<double>::max();
    double visibleStart = 0.0, visibleEnd = 1.0;
    double totalStart = 0.0, totalEnd = 1.0;
    int followMode = none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataViewController)
};

} // namespace mxq
