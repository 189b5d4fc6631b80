#include "NoiseMixer.h"
#include "ReferenceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    struct MixerRow
    {
        int numChannels;
        bool steadyGains;
        NoiseMixer::Path path;
    };

    std::string rowName (const MixerRow& row)
    {
        return std::to_string (row.numChannels) + (row.steadyGains ? "Steady" : "Moving")
             + (row.path == NoiseMixer::Path::wide ? "Wide" : "Baseline");
    }

    void PrintTo (const MixerRow& row, std::ostream* os) { *os << rowName (row); }

    /** The mixer on its own beside the reference model, run in calls of
        uneven lengths so that stretches end anywhere: at a stretch's edge, a
        sample before and after it, inside the mix's groups of four and eight,
        and before, at and after the end of the generator's vector rounds.
        Denormal input counts as a zero of its sign.
    */
    class MixerModel : public ::testing::TestWithParam<MixerRow>
    {
    protected:
        static constexpr double sampleRate = 48000.0;
        static constexpr int callLengths[] { 1, 3, 64, 65, 200, 256, 7, 129, 63 };

        void SetUp() override
        {
            if (! NoiseMixer::canRun (GetParam().path))
                GTEST_SKIP() << "this processor cannot run that path";

            reset();
        }

        /** Fresh generators, and filters designed for the sample rate. */
        void reset()
        {
            const auto n = (size_t) GetParam().numChannels;
            generators.assign (n, {});
            filters.assign (n, {});
            pink.assign (n, {});
            highPass.assign (n, {});

            for (auto& filter : highPass)
                filter.design (sampleRate);

            setFilters();
        }

        /** Gives the mixer's filters the model's coefficients and memories. */
        void setFilters()
        {
            for (size_t c = 0; c < filters.size(); ++c)
            {
                std::memcpy (filters[c].c, highPass[c].c, sizeof (filters[c].c));
                filters[c].s1 = highPass[c].s1;
                filters[c].s2 = highPass[c].s2;
            }
        }

        /** Runs every call length through both, comparing each sample. */
        void compareCalls()
        {
            const auto row = GetParam();
            const auto n = (size_t) row.numChannels;
            const float trim = reference::noiseTrim();
            reference::Lcg source { 0x123456789abcULL };
            int done = 0;

            for (int length : callLengths)
            {
                std::vector<float> level ((size_t) length), master ((size_t) length), enable ((size_t) length);

                // Steady gains are read from the first sample alone: the rest
                // of their arrays is left as NaN, which would show.
                const float nan = std::numeric_limits<float>::quiet_NaN();

                for (int i = 0; i < length; ++i)
                {
                    const auto t = (float) (done + i);
                    const bool unread = row.steadyGains && i > 0;
                    level[(size_t) i] = unread ? nan : row.steadyGains ? 0.5f : 0.5f + 0.25f * std::sin (0.01f * t);
                    master[(size_t) i] = unread ? nan : row.steadyGains ? 0.75f : 0.6f + 0.3f * std::cos (0.013f * t);
                    enable[(size_t) i] = unread ? nan : row.steadyGains ? 1.0f : 0.5f + 0.5f * std::sin (0.007f * t);
                }

                std::vector<std::vector<float>> actual (n, std::vector<float> ((size_t) length));
                std::vector<float*> pointers;

                for (size_t c = 0; c < n; ++c)
                {
                    // A quiet tone with a denormal every fifth sample, which
                    // the noise path reads as a zero of its sign.
                    for (int i = 0; i < length; ++i)
                        actual[c][(size_t) i] = (done + i) % 5 == 2 ? ((done + i) % 2 == 0 ? 1.0e-40f : -3.0e-39f)
                                                                    : 0.1f * std::sin (0.05f * (float) (done + i) + (float) c);

                    pointers.push_back (actual[c].data());
                }

                auto expected = actual;
                NoiseMixer::process (pointers.data(), row.numChannels, length, generators.data(), filters.data(),
                                     source.state, { level.data(), master.data(), enable.data(), row.steadyGains }, row.path);

                for (int i = 0; i < length; ++i)
                {
                    const auto s = (size_t) (row.steadyGains ? 0 : i);

                    for (size_t c = 0; c < n; ++c)
                    {
                        auto& sample = expected[c][(size_t) i];
                        const float x = std::fpclassify (sample) == FP_SUBNORMAL ? std::copysign (0.0f, sample) : sample;
                        const float h = highPass[c].process (pink[c].next (source.nextWhite()));
                        sample = (((h * level[s]) * trim + x) * master[s]) * enable[s] + (1.0f - enable[s]) * x;
                    }
                }

                for (size_t c = 0; c < n; ++c)
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (0, std::memcmp (&actual[c][(size_t) i], &expected[c][(size_t) i], sizeof (float)))
                            << "channel " << c << ", sample " << done + i << ": " << actual[c][(size_t) i]
                            << " instead of " << expected[c][(size_t) i];

                done += length;
            }
        }

        std::vector<NoiseGenerator> generators;
        std::vector<HighPassFilter> filters;
        std::vector<reference::Pink> pink;
        std::vector<reference::HighPass> highPass;
    };

    std::vector<MixerRow> mixerRows()
    {
        std::vector<MixerRow> rows;

        for (auto path : { NoiseMixer::Path::baseline, NoiseMixer::Path::wide })
            for (int numChannels = 1; numChannels <= 8; ++numChannels)
                for (bool steady : { true, false })
                    rows.push_back ({ numChannels, steady, path });

        return rows;
    }
}

// Every channel count, so every grouping of channels into registers, on both
// instruction sets: the same bits as one channel worked out on its own.
TEST_P (MixerModel, FollowsTheModelBitForBit)
{
    compareCalls();
}

// One channel at a time gets a filter whose output shrinks by a quarter every
// sample until it snaps to zero, in the second stretch of a call; or one whose
// memory is NaN, which snaps at once. The other channels of its group go on
// as usual. The snap must be seen in whichever lane the channel runs in.
TEST_P (MixerModel, SnapsWhereTheModelSnapsInEveryLane)
{
    for (int snapping = 0; snapping < GetParam().numChannels; ++snapping)
    {
        for (float start : { std::ldexp (1.0e-8f, 90), std::numeric_limits<float>::quiet_NaN() })
        {
            SCOPED_TRACE ("channel " + std::to_string (snapping) + " starting from " + std::to_string (start));
            reset();

            auto& filter = highPass[(size_t) snapping];
            std::fill (std::begin (filter.c), std::end (filter.c), 0.0f);
            filter.c[3] = -0.75f;
            filter.s1 = start;
            setFilters();

            compareCalls();
            EXPECT_EQ (filters[(size_t) snapping].s1, 0.0f);

            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (NoiseMixer, MixerModel, ::testing::ValuesIn (mixerRows()),
                          [] (const auto& info) { return rowName (info.param); });

TEST (NoiseMixer, TakesTheWidestPathTheProcessorCanRun)
{
    EXPECT_TRUE (NoiseMixer::canRun (NoiseMixer::Path::baseline));
    EXPECT_EQ (NoiseMixer::fastestPath(),
               NoiseMixer::canRun (NoiseMixer::Path::wide) ? NoiseMixer::Path::wide : NoiseMixer::Path::baseline);
}
