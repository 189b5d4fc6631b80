/*
 * Extends the console report with a cost table: describe registers each benchmark name with its
 * label, block size and whether it is the reference, and ReportRuns then keeps that name's
 * "per_sample_channel" counter. Finalize prints one table per measured block size, in ascending
 * order. Names that were never described are ignored, so describe has to be called before the runs
 * are reported. The map finds entries by name, and the order vector keeps the rows in the order
 * they were described.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <set>

void RatioReporter::describe (const std::string& benchmarkName, const std::string& label, int blockSize, bool isReference)
{
    // Starts unmeasured, with zero nanoseconds, until ReportRuns stores a counter for this name.
    entries[benchmarkName] = Entry { label, blockSize, isReference };
    order.push_back (benchmarkName);
}

void RatioReporter::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);

    for (const auto& run : runs)
    {
        if (run.error_occurred)
            continue;

        // Of the aggregates only the median counts; mean, standard deviation and the like are
        // dropped by the next check.
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

        if (run.run_type == Run::RT_Aggregate && ! isMedian)
            continue;

        const auto found = entries.find (run.run_name.function_name);

        if (found == entries.end())
            continue;

        auto& entry = found->second;

        // With repetitions the median stands for the case; otherwise the one run.
        if (entry.fromMedian && ! isMedian)
            continue;

        const auto counter = run.counters.find ("per_sample_channel");

        if (counter == run.counters.end())
            continue;

        // The counter value is taken as seconds: 2.5e-9 becomes 2.5 ns.
        entry.nanoseconds = counter->second.value * 1e9;
        // Once a median is stored, the plain-run check above keeps later single repetitions from
        // overwriting it. A median that arrives after them replaces them.
        entry.fromMedian = isMedian;
        entry.measured = true;
    }
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();

    std::set<int> blockSizes;

    // Only what ran: a filter may have left some block sizes out.
    for (const auto& [name, entry] : entries)
        if (entry.measured)
            blockSizes.insert (entry.blockSize);

    std::printf ("\nCost per sample-channel of noise produced, and ratio to the reference\n");

    for (const int blockSize : blockSizes)
    {
        // Stays zero when no reference case was measured at this block size, and then every row
        // prints "-" as its ratio.
        double reference = 0.0;

        for (const auto& [name, entry] : entries)
            if (entry.blockSize == blockSize && entry.isReference && entry.measured)
                reference = entry.nanoseconds;

        std::printf ("\nblock %d\n", blockSize);
        std::printf ("  %-36s %12s %10s\n", "plug-in", "ns/smp-ch", "ratio");

        for (const auto& name : order)
        {
            const auto& entry = entries.at (name);

            if (entry.blockSize != blockSize || ! entry.measured)
                continue;

            // For example, 6.0 ns against a 2.0 ns reference prints a ratio of 3.00. The reference
            // row itself prints 1.00.
            if (reference > 0.0)
                std::printf ("  %-36s %12.3f %10.2f\n", entry.label.c_str(), entry.nanoseconds, entry.nanoseconds / reference);
            else
                std::printf ("  %-36s %12.3f %10s\n", entry.label.c_str(), entry.nanoseconds, "-");
        }
    }

    std::fflush (stdout);
}
