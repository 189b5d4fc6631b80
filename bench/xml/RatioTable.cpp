/*
 * Records every benchmark's adjusted real time in milliseconds under its full run name, with a
 * median aggregate taking the place of the single repetitions. After all runs it prints the ratios
 * registered through addRatio, in the order they were added. A ratio is skipped when either
 * benchmark has no time or the reference time is not positive.
 */
#include "RatioTable.h"

#include <cstdio>

void RatioTable::addRatio (const std::string& label, const std::string& name, const std::string& reference)
{
    ratios.push_back ({ label, name, reference });
}

void RatioTable::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

        if (run.run_type == Run::RT_Aggregate && ! isMedian)
            continue;

        const auto name = run.run_name.str();

        // A median, once there is one, stands for all the repetitions.
        if (fromMedian[name] && ! isMedian)
            continue;

        // The adjusted time is in the run's own unit, so dividing by that unit's multiplier gives
        // seconds: 3,000,000 ns / 1e9 * 1000 = 3 ms.
        milliseconds[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier (run.time_unit) * 1000.0;
        // The lookup above inserts false for a name not yet seen, so the first single run is
        // always stored.
        fromMedian[name] = isMedian;
    }
}

void RatioTable::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf ("\n%-52s %12s %12s %8s\n", "", "ms", "ms, ref.", "ratio");

    for (const auto& ratio : ratios)
    {
        const auto a = milliseconds.find (ratio.name), b = milliseconds.find (ratio.reference);

        if (a == milliseconds.end() || b == milliseconds.end() || b->second <= 0.0)
            continue;

        std::printf ("%-52s %12.2f %12.2f %8.2f\n", ratio.label.c_str(), a->second, b->second, a->second / b->second);
    }
}
