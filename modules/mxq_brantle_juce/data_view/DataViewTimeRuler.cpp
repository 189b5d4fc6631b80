/*
 * Picks tick steps for the time ruler from a fixed ladder of seconds. It formats seconds as
 * minutes, seconds and milliseconds, caching each text by its rounded millisecond count.
 */
#include <iomanip>
#include <sstream>

namespace mxq
{

double DataViewTimeRuler::getTickSpacing (double range, int maxTicks)
{
    static constexpr double steps[] { 0.001, 0.01, 0.1, 1.0, 10.0, 30.0, 60.0, 300.0, 600.0, 3000.0, 6000.0 };

    // The first step giving at most maxTicks ticks wins; e.g. a 200 s range with 8 ticks skips 10
    // (20 ticks) and picks 30 (6.7 ticks).
    for (auto step : steps)
        if (maxTicks >= range / step)
            return step;

    auto spacing = 600.0;

    while (range / spacing > maxTicks && spacing < 1.0e300)
        spacing *= 10.0;

    return spacing;
}

juce::String DataViewTimeRuler::formatTimeLabel (double seconds)
{
    const auto scaled = seconds * 1000.0;

    if (! std::isfinite (scaled) || std::abs (scaled) >= 9.0e18)
        return {};

    const auto ms = (juce::int64) std::round (scaled);

    if (const auto cached = timeLabelCache.find (ms); cached != timeLabelCache.end())
        return cached->second;

    // The fields come from the magnitude, so the sign is written once; e.g. −61 500 ms gives
    // "-1:01.500".
    const auto a = ms < 0 ? -ms : ms;
    const auto hours = a / 3600000;
    const auto minutes = (a / 60000) % 60;
    const auto secs = (a / 1000) % 60;
    const auto millis = a % 1000;

    std::stringstream text;

    if (ms < 0)
        text << "-";

    if (hours > 0)
        text << hours << "::";

    text << minutes << ":" << std::setw (2) << std::setfill ('0') << secs
         << "." << std::setw (3) << std::setfill ('0') << millis;

    const juce::String label (text.str());
    timeLabelCache.emplace (ms, label);
    return label;
}

} // namespace mxq
