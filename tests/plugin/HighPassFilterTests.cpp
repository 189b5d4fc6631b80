#include "HighPassFilter.h"
#include "NoiseMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** The snap of the raw step: an output that is neither below -1e-8 nor
        above 1e-8, NaN included, becomes zero.
    */
    bool snaps (float output) { return ! (output < -1.0e-8f || output > 1.0e-8f); }

    // Outputs right at the snap limit and on either side of it, plus the
    // values nothing should snap and the ones that always must.
    const std::vector<float> snapEdges {
        1.0e-8f, -1.0e-8f,
        std::nextafter (1.0e-8f, 1.0f), std::nextafter (-1.0e-8f, -1.0f),
        std::nextafter (1.0e-8f, 0.0f), std::nextafter (-1.0e-8f, 0.0f),
        5.0e-9f, 1.0e-40f, 0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
        2.0e-8f, -1.0e-7f, 1.0e-6f, 0.25f, -0.5f
    };

    class HighPassStep : public ::testing::TestWithParam<double> {};
}

// The filters' raw step must be JUCE's own, snap included: every output
// matches juce::IIRFilter's bit for bit, for ordinary input and for short
// bursts from rest whose outputs fall on both sides of the snap limit.
TEST_P (HighPassStep, MatchesJucesRawStepBitForBit)
{
   #if ! JUCE_INTEL
    GTEST_SKIP() << "JUCE's filters snap their outputs only on Intel processors";
   #endif

    const auto coefficients = juce::IIRCoefficients::makeHighPass (GetParam(), 15.0);
    juce::IIRFilter juceFilter;
    juceFilter.setCoefficients (coefficients);
    HighPassFilter filter;
    filter.setCoefficients (coefficients);

    juce::Random random { 42 };
    int outputs = 0, snapped = 0;

    auto step = [&] (float input)
    {
        const float expected = juceFilter.processSingleSampleRaw (input);
        const float actual = filter.processSingleSampleRaw (input);
        ++outputs;
        snapped += expected == 0.0f ? 1 : 0;
        return sameBits (actual, expected) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "input " << input << ": " << actual
                                                                           << " instead of " << expected;
    };

    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE (step (random.nextFloat() * 2.0f - 1.0f)) << "sample " << i;

    for (int burst = 0; burst < 1000; ++burst)
    {
        juceFilter.reset();
        filter.s1 = filter.s2 = 0.0f;

        for (int i = 0; i < 4; ++i)
        {
            // Magnitudes from 1e-9 to 1e-7, either sign.
            const auto magnitude = (float) std::pow (10.0, -9.0 + 2.0 * random.nextDouble());
            ASSERT_TRUE (step (random.nextBool() ? magnitude : -magnitude)) << "burst " << burst << ", sample " << i;
        }
    }

    for (auto edge : snapEdges)
    {
        juceFilter.reset();
        filter.s1 = filter.s2 = 0.0f;
        ASSERT_TRUE (step (edge / filter.c[0]));
        ASSERT_TRUE (step (edge));
    }

    // The outputs did fall on both sides of the limit.
    EXPECT_GT (snapped, 500);
    EXPECT_LT (snapped, outputs - 2500);
}

INSTANTIATE_TEST_SUITE_P (HighPassFilter, HighPassStep, ::testing::Values (44100.0, 48000.0, 96000.0),
                          [] (const auto& row) { return std::to_string ((int) row.param); });

//==============================================================================
namespace
{
    struct GroupingRow
    {
        int numChannels;
        bool steadyGains;
    };

    void PrintTo (const GroupingRow& row, std::ostream* os)
    {
        *os << row.numChannels << " channels, " << (row.steadyGains ? "steady" : "moving") << " gains";
    }

    class MixerSnap : public ::testing::TestWithParam<GroupingRow>
    {
    protected:
        /** One sample of silence through the mixer, with every filter made to
            output its memory s1 as it stands (all coefficients zero), noise
            level, master and switch at 1. What comes out is that output after
            the snap, times the trim.
        */
        static std::vector<float> mixFirstOutputs (const std::vector<float>& memories, bool steadyGains)
        {
            const auto n = memories.size();
            std::vector<NoiseGenerator> generators (n);
            std::vector<HighPassFilter> filters (n);
            std::vector<float> samples (n, 0.0f);
            std::vector<float*> channels;

            for (size_t c = 0; c < n; ++c)
            {
                filters[c].s1 = memories[c];
                channels.push_back (&samples[c]);
            }

            const float one = 1.0f;
            NoiseMixer::process (channels.data(), (int) n, 1, generators.data(), filters.data(),
                                 0x123456789abcULL, { &one, &one, &one, steadyGains });
            return samples;
        }
    };
}

// Channels run in pairs and fours side by side, with the snap done on whole
// registers; each lane must still snap exactly at the limit, whichever group
// and lane its channel falls in.
TEST_P (MixerSnap, EveryLaneSnapsAtTheLimit)
{
    const auto row = GetParam();
    const auto numEdges = snapEdges.size();

    std::vector<float> alone;

    for (auto memory : snapEdges)
        alone.push_back (mixFirstOutputs ({ memory }, row.steadyGains)[0]);

    for (size_t k = 0; k < numEdges; ++k)
    {
        SCOPED_TRACE ("filter output " + std::to_string (snapEdges[k]));
        EXPECT_EQ (snaps (snapEdges[k]), sameBits (alone[k], 0.0f));
    }

    // Every value in every channel position of the group.
    for (size_t shift = 0; shift < numEdges; ++shift)
    {
        std::vector<float> memories;

        for (int c = 0; c < row.numChannels; ++c)
            memories.push_back (snapEdges[(c + shift) % numEdges]);

        const auto grouped = mixFirstOutputs (memories, row.steadyGains);

        for (int c = 0; c < row.numChannels; ++c)
        {
            const auto k = (c + shift) % numEdges;
            EXPECT_TRUE (sameBits (grouped[(size_t) c], alone[k]))
                << "channel " << c << " with filter output " << snapEdges[k] << ": " << grouped[(size_t) c]
                << " instead of " << alone[k];
        }
    }
}

namespace
{
    std::vector<GroupingRow> groupings()
    {
        std::vector<GroupingRow> rows;

        for (int numChannels = 2; numChannels <= 8; ++numChannels)
            for (bool steady : { true, false })
                rows.push_back ({ numChannels, steady });

        return rows;
    }
}

INSTANTIATE_TEST_SUITE_P (NoiseMixer, MixerSnap, ::testing::ValuesIn (groupings()),
                          [] (const auto& row)
                          {
                              return std::to_string (row.param.numChannels) + (row.param.steadyGains ? "Steady" : "Moving");
                          });
