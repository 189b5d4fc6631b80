/*
 * Computes the test signal at absolute sample positions, so that any stretch of it can be made
 * again exactly, and only the first two channels get a sine.
 */
#include "TestSignal.h"

#include <cmath>

namespace TestSignal
{
    void fill (juce::AudioBuffer<float>& buffer, juce::int64 firstPosition)
    {
        constexpr double frequencies[] { 220.0, 330.0 };
        constexpr double amplitudes[]  { 0.25, 0.2 };

        for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                // Time comes from the absolute position, so blocks continue each other's phase:
                // position 48000 is t = 1.0 s.
                const auto t = (double) (firstPosition + i) / sampleRate;
                buffer.setSample (channel, i, (float) (amplitudes[channel]
                                                       * std::sin (2.0 * juce::MathConstants<double>::pi * frequencies[channel] * t)));
            }
    }
}
