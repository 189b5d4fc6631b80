#include "RenderChecks.h"
#include "ReferenceNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace RenderChecks
{
    namespace
    {
        // Over two seconds of noise, one standard deviation between renders
        // is about 0.17 % for the RMS of the steps, 1.1 % for the RMS and
        // 0.016 for the correlation of two independent channels (measured
        // over 800,000 two-second stretches of the reference, where the RMS
        // strayed beyond 5 % seven times, far more often than a normal spread
        // would). The step band, about nine deviations, tells a level 0.15 dB
        // off. The RMS band, again about nine, is there for the shape: noise
        // without its high-pass, or white instead of 1/f, keeps the two
        // levels nowhere near their ratio. The correlation band, six
        // deviations, tells channels that share their noise.
        constexpr double stepLevelTolerance = 0.015;
        constexpr double levelTolerance = 0.1;
        constexpr double largestChannelCorrelation = 0.1;

        // The input times master comes out of a single float multiplication,
        // after the host's own rounding of the master value.
        constexpr double gainTolerance = 1.0e-6;

        double rms (const std::vector<double>& x)
        {
            double sum = 0;
            for (auto v : x)
                sum += v * v;
            return std::sqrt (sum / (double) x.size());
        }

        double stepRms (const std::vector<double>& x)
        {
            double sum = 0;
            for (size_t i = 1; i < x.size(); ++i)
                sum += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
            return std::sqrt (sum / (double) (x.size() - 1));
        }

        double correlation (const std::vector<double>& a, const std::vector<double>& b)
        {
            const auto n = (double) a.size();
            double meanA = 0, meanB = 0;
            for (size_t i = 0; i < a.size(); ++i) { meanA += a[i]; meanB += b[i]; }
            meanA /= n;
            meanB /= n;

            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < a.size(); ++i)
            {
                ab += (a[i] - meanA) * (b[i] - meanB);
                aa += (a[i] - meanA) * (a[i] - meanA);
                bb += (b[i] - meanB) * (b[i] - meanB);
            }
            return ab / std::sqrt (aa * bb);
        }

        std::vector<double> residual (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& wet,
                                      int channel, double master)
        {
            std::vector<double> r ((size_t) wet.getNumSamples());
            for (int i = 0; i < wet.getNumSamples(); ++i)
                r[(size_t) i] = (double) wet.getSample (channel, i) - (double) dry.getSample (channel, i) * master;
            return r;
        }

        void expectUntouched (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& wet, int channel)
        {
            int differing = 0, first = -1;

            for (int i = 0; i < wet.getNumSamples(); ++i)
                if (wet.getSample (channel, i) != dry.getSample (channel, i))
                    if (differing++ == 0)
                        first = i;

            EXPECT_EQ (differing, 0) << "channel " << channel << ", first at sample " << first << ": "
                                     << (first >= 0 ? wet.getSample (channel, first) : 0.0f) << " instead of "
                                     << (first >= 0 ? dry.getSample (channel, first) : 0.0f);
        }

        void expectScaled (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& wet,
                           int channel, double master)
        {
            double largestError = 0;
            for (auto e : residual (dry, wet, channel, master))
                largestError = juce::jmax (largestError, std::abs (e));

            EXPECT_LE (largestError, gainTolerance) << "channel " << channel << " is not the input times " << master;
        }
    }

    void expectTestSignal (const juce::AudioBuffer<float>& dry)
    {
        ASSERT_EQ (dry.getNumChannels(), 2);
        ASSERT_GT (dry.getNumSamples(), 0);

        const double expectedRms[] { 0.25 / std::sqrt (2.0), 0.2 / std::sqrt (2.0) };

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (dry.getRMSLevel (channel, 0, dry.getNumSamples()), expectedRms[channel], 0.01 * expectedRms[channel])
                << "channel " << channel << " of the dry render is not the test signal";
    }

    void expectRender (const RenderCase& c, const juce::AudioBuffer<float>& dry,
                       const juce::AudioBuffer<float>& wet, double sampleRate)
    {
        ASSERT_EQ (wet.getNumChannels(), dry.getNumChannels());
        ASSERT_EQ (wet.getNumSamples(), dry.getNumSamples());

        const auto master = c.masterOrDefault();
        const auto noiseLevel = c.noiseLevelOrDefault();

        if (! c.isOn())
        {
            for (int channel = 0; channel < wet.getNumChannels(); ++channel)
                expectUntouched (dry, wet, channel);
            return;
        }

        if (noiseLevel == 0.0)
        {
            for (int channel = 0; channel < wet.getNumChannels(); ++channel)
                expectScaled (dry, wet, channel, master);
            return;
        }

        const auto expected = ReferenceNoise::added (sampleRate, noiseLevel, master);
        std::vector<std::vector<double>> noise;

        for (int channel = 0; channel < wet.getNumChannels(); ++channel)
        {
            noise.push_back (residual (dry, wet, channel, master));
            EXPECT_NEAR (stepRms (noise.back()), expected.stepRms, stepLevelTolerance * expected.stepRms)
                << "noise level on channel " << channel;
            EXPECT_NEAR (rms (noise.back()), expected.rms, levelTolerance * expected.rms)
                << "noise shape on channel " << channel;
        }

        EXPECT_LT (std::abs (correlation (noise[0], noise[1])), largestChannelCorrelation)
            << "the two channels carry related noise";
    }
}
