#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** The usual console output, then each benchmark's time as a ratio to
    another one's (the median when repetitions were asked for).
*/
class RatioTable : public benchmark::ConsoleReporter
{
public:
    /** Prints name's time over reference's under the label. */
    void addRatio (const std::string& label, const std::string& name, const std::string& reference);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Ratio { std::string label, name, reference; };

    std::vector<Ratio> ratios;
    std::map<std::string, double> milliseconds;
    std::map<std::string, bool> fromMedian;
};
