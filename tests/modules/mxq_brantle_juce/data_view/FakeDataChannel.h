#pragma once

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace mxq::test
{

/** A channel that returns set pairs (as many as it has, at most the count
    asked for) and counts how often it is asked. */
struct FakeDataChannel : public DataChannel
{
    void getData (std::vector<std::pair<float, float>>& data, double start, double step, int count) override
    {
        ++fetches;
        lastStart = start;
        lastStep = step;

        for (int i = 0; i < count && (size_t) i < pairs.size(); ++i)
            data.push_back (pairs[(size_t) i]);
    }

    bool prefersBars (double) override      { return bars; }
    juce::Colour getColour() override       { return colour; }
    juce::String getName() override         { return name; }
    double getMaximum() override            { return maximum; }
    double getMinimum() override            { return minimum; }

    /** The same pair for each of count columns. */
    void fill (int count, float low, float high) { pairs.assign ((size_t) count, { low, high }); }

    std::vector<std::pair<float, float>> pairs;
    bool bars = false;
    juce::Colour colour { 0xff40c0ff };
    juce::String name { "level" };
    double maximum = 100.0, minimum = 0.0;
    int fetches = 0;
    double lastStart = 0.0, lastStep = 0.0;
};

} // namespace mxq::test
