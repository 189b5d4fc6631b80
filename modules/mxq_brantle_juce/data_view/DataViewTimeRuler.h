#pragma once

#include <map>

namespace mxq
{

/** A ruler for times in seconds: tick steps from 1 ms to 100 min and beyond,
    labels as "h::m:ss.fff" (hours only when there are any). Label texts are
    kept by whole millisecond, so repeated layouts reuse them.
*/
class DataViewTimeRuler : public DataViewRuler
{
public:
    using DataViewRuler::DataViewRuler;

    juce::String formatTickLabel (double time) override    { return formatTimeLabel (time); }
    double getTickSpacing (double range, int maxTicks) override;

    /** The time text of a number of seconds, through the cache. Times beyond
        what a 64-bit count of milliseconds holds (or not finite) have none. */
    juce::String formatTimeLabel (double seconds);

    void clearTimeLabelCache()                              { timeLabelCache.clear(); }
    size_t getTimeLabelCacheSize() const noexcept           { return timeLabelCache.size(); }

private:
    std::map<juce::int64, juce::String> timeLabelCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataViewTimeRuler)
};

} // namespace mxq
