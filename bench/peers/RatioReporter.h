#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** The usual console output, followed by a table of each plug-in's cost per
    sample-channel and its ratio to the reference plug-in at the same block
    size.
*/
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    /** Tells the reporter which plug-in and block size a benchmark name is. */
    void describe (const std::string& benchmarkName, const std::string& label, int blockSize, bool isReference);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Entry
    {
        std::string label;
        int blockSize = 0;
        bool isReference = false;
        double nanoseconds = 0.0;  // per sample-channel
        bool fromMedian = false;
        bool measured = false;
    };

    std::map<std::string, Entry> entries;
    std::vector<std::string> order;
};
