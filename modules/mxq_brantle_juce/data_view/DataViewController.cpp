/*
 * Keeps the visible and total time spans and reshapes the visible span by follow mode, length
 * limits and keepInsideTotalRange. Each public setter records the span on entry, writes its
 * fields, calls applyConstraints, then calls notifyIfChanged so listeners hear only of real moves.
 * stopFollowingAndNotify is the one path that notifies unconditionally.
 */
namespace mxq
{

void DataViewController::applyConstraints()
{
    if (followMode == followEnd)
    {
        const auto length = visibleEnd - visibleStart;
        visibleEnd = totalEnd;
        // The length taken before the move is kept, so only the position changes.
        visibleStart = totalEnd - length;
    }

    if (followMode == showAll)
    {
        visibleStart = totalStart;
        visibleEnd = totalEnd;
    }

    applyLengthLimits();

    if (keepInsideTotalRange)
    {
        const auto length = visibleEnd - visibleStart;
        // Example: total 0 to 100, visible 90 to 130 (length 40) gives start max(0, 100 - 40) = 60
        // and end 100. A length longer than the total pins the start to totalStart and lets the
        // end pass totalEnd.
        visibleStart = std::max (totalStart, std::min (visibleEnd, totalEnd) - length);
        visibleEnd = visibleStart + length;
    }
}

void DataViewController::applyLengthLimits()
{
    if (minimumVisibleLength > visibleEnd - visibleStart)
        visibleEnd = visibleStart + minimumVisibleLength;

    // After the minimum on purpose: when the limits disagree, the maximum wins.
    if (visibleEnd - visibleStart > maximumVisibleLength)
    {
        // In followEnd the end stays anchored at totalEnd and the start moves; in other modes the
        // start stays put. Example: minimum 10 and maximum 5 give a length of 10, which is then
        // cut to 5.
        if (followMode == followEnd)
            visibleStart = visibleEnd - maximumVisibleLength;
        else
            visibleEnd = visibleStart + maximumVisibleLength;
    }
}

void DataViewController::placeTimeAtPixel (int width, double x, double anchorTime)
{
    if (width <= 0 || ! std::isfinite (x) || ! std::isfinite (anchorTime))
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    const auto length = visibleEnd - visibleStart;

    // Example: length 100, width 200, x 50, anchor 30 gives start 30 - 0.5 * 50 = 5 and end 105.
    visibleStart = anchorTime - (length / width) * x;
    visibleEnd = visibleStart + length;
    followMode = none;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::centreOnTime (double t)
{
    if (! std::isfinite (t))
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    const auto length = visibleEnd - visibleStart;

    visibleStart = t - length * 0.5;
    visibleEnd = t + length * 0.5;
    followMode = none;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::setVisibleFraction (double f)
{
    if (std::isnan (f))
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;

    // Asking for the fraction already shown changes nothing but still applies the constraints.
    if (f != getVisibleFraction())
    {
        // Example: total 0 to 200 and f 0.25 give a length of 50, so the end becomes start + 50.
        // An infinite f is clamped to 1.
        auto length = (totalEnd - totalStart) * juce::jlimit (0.0, 1.0, f);

        if (minimumVisibleLength > length)
            length = minimumVisibleLength;
        else
            length = std::min (maximumVisibleLength, length);

        visibleEnd = visibleStart + length;

        if (f >= 1.0)
            followMode = showAll;
    }

    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

double DataViewController::getVisibleFraction() const
{
    const auto total = totalEnd - totalStart;
    // A zero total length would divide by zero, so it counts as showing everything.
    return total == 0.0 ? 1.0 : (visibleEnd - visibleStart) / total;
}

//==============================================================================
void DataViewController::setVisibleRange (double start, double end)
{
    if (! std::isfinite (start) || ! std::isfinite (end) || end < start)
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    visibleStart = start;
    visibleEnd = end;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::setTotalRange (double start, double end)
{
    if (! std::isfinite (start) || ! std::isfinite (end) || end < start)
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    totalStart = start;
    totalEnd = end;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::setLengthLimits (double minimumLength, double maximumLength)
{
    if (std::isnan (minimumLength) || std::isnan (maximumLength))
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    minimumVisibleLength = minimumLength;
    maximumVisibleLength = maximumLength;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::setKeepInsideTotalRange (bool shouldKeepInside)
{
    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    keepInsideTotalRange = shouldKeepInside;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::setFollowMode (int newMode)
{
    if (newMode != none && newMode != followEnd && newMode != showAll)
        return;

    const auto startOnEntry = visibleStart, endOnEntry = visibleEnd;
    followMode = newMode;
    applyConstraints();
    notifyIfChanged (startOnEntry, endOnEntry);
}

void DataViewController::stopFollowingAndNotify()
{
    followMode = none;
    applyConstraints();
    // Sends even when the span did not move.
    sendVisibleRangeChanged();
}

//==============================================================================
void DataViewController::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void DataViewController::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void DataViewController::notifyIfChanged (double startOnEntry, double endOnEntry)
{
    // Exact comparison against the span on entry; any change, however small, notifies.
    if (visibleStart != startOnEntry || visibleEnd != endOnEntry)
        sendVisibleRangeChanged();
}

void DataViewController::sendVisibleRangeChanged()
{
    listeners.call ([] (Listener& l) { l.visibleRangeChanged(); });
}

} // namespace mxq
