#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;

    /** In-place radix-2 FFT; size must be a power of two. */
    void fft (std::vector<std::complex<double>>& data)
    {
        const size_t n = data.size();

        for (size_t i = 1, j = 0; i < n; ++i)
        {
            size_t bit = n >> 1;

            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;

            j ^= bit;

            if (i < j)
                std::swap (data[i], data[j]);
        }

        for (size_t length = 2; length <= n; length <<= 1)
        {
            const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / (double) length);

            for (size_t start = 0; start < n; start += length)
            {
                std::complex<double> twiddle (1.0);

                for (size_t k = 0; k < length / 2; ++k)
                {
                    const auto even = data[start + k];
                    const auto odd = data[start + k + length / 2] * twiddle;
                    data[start + k] = even + odd;
                    data[start + k + length / 2] = even - odd;
                    twiddle *= step;
                }
            }
        }
    }

    /** Welch's averaged periodogram with a Hann window and half overlap. */
    std::vector<double> powerSpectrum (const std::vector<float>& signal, size_t size)
    {
        std::vector<double> window (size), power (size / 2 + 1, 0.0);

        for (size_t i = 0; i < size; ++i)
            window[i] = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) size);

        std::vector<std::complex<double>> frame (size);

        for (size_t start = 0; start + size <= signal.size(); start += size / 2)
        {
            for (size_t i = 0; i < size; ++i)
                frame[i] = signal[start + i] * window[i];

            fft (frame);

            for (size_t k = 0; k < power.size(); ++k)
                power[k] += std::norm (frame[k]);
        }

        return power;
    }

    /** Silence through Zoli, noise level 1 and master 1, after the ramps and
        the high-pass have settled.
    */
    std::vector<std::vector<float>> renderNoise (double seconds)
    {
        ZoliAudioProcessor processor;
        processor.enableAllBuses();

        for (auto* id : { ParameterTable::noiseLevel.id, ParameterTable::master.id })
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (1.0f));
        }

        const int blockSize = 512;
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto settle = (int) sampleRate / blockSize;

        for (int i = 0; i < settle; ++i)
        {
            block.clear();
            processor.processBlock (block, midi);
        }

        const auto numBlocks = (size_t) (seconds * sampleRate) / blockSize;
        std::vector<std::vector<float>> channels (2, std::vector<float> (numBlocks * blockSize));

        for (size_t b = 0; b < numBlocks; ++b)
        {
            block.clear();
            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                std::copy (block.getReadPointer (channel), block.getReadPointer (channel) + blockSize,
                           channels[(size_t) channel].begin() + (std::ptrdiff_t) (b * blockSize));
        }

        return channels;
    }

    /** Checks a fall of 3.01 dB per octave from 50 Hz to 12 kHz. */
    void expectOneOverF (const std::vector<float>& signal)
    {
        const size_t size = 8192;
        const double binWidth = sampleRate / (double) size;

        // Eight bands of just under an octave each, spanning 50 Hz to 12 kHz.
        const double lowest = 50.0, highest = 12000.0;
        const int numBands = 8;
        const double ratio = std::pow (highest / lowest, 1.0 / numBands);
        const auto power = powerSpectrum (signal, size);

        // For 1/f noise the mean density over [f, r f] is proportional to
        // 1/f, so level + 10 log10 (f) is the same in every band.
        std::vector<double> flattened;

        for (int band = 0; band < numBands; ++band)
        {
            const double low = lowest * std::pow (ratio, band), high = low * ratio;
            double sum = 0.0;
            int bins = 0;

            for (auto k = (size_t) std::ceil (low / binWidth); (double) k * binWidth < high; ++k, ++bins)
                sum += power[k];

            flattened.push_back (10.0 * std::log10 (sum / bins) + 10.0 * std::log10 (low));
        }

        double mean = 0.0;

        for (auto level : flattened)
            mean += level / numBands;

        for (int band = 0; band < numBands; ++band)
            EXPECT_NEAR (flattened[(size_t) band], mean, 0.3) << "band from " << lowest * std::pow (ratio, band) << " Hz";

        // Neighbouring bands fall by 3.01 dB per octave of their spacing.
        for (int band = 1; band < numBands; ++band)
        {
            const double fall = flattened[(size_t) band - 1] - flattened[(size_t) band] + 10.0 * std::log10 (ratio);
            EXPECT_NEAR (fall / std::log2 (ratio), 3.0103, 0.3) << "band " << band;
        }
    }

    double correlation (const std::vector<float>& left, const std::vector<float>& right)
    {
        double sumL = 0, sumR = 0, sumLL = 0, sumRR = 0, sumLR = 0;

        for (size_t i = 0; i < left.size(); ++i)
        {
            sumL += left[i];
            sumR += right[i];
            sumLL += (double) left[i] * left[i];
            sumRR += (double) right[i] * right[i];
            sumLR += (double) left[i] * right[i];
        }

        const double n = (double) left.size();
        const double varianceL = sumLL / n - (sumL / n) * (sumL / n);
        const double varianceR = sumRR / n - (sumR / n) * (sumR / n);
        return (sumLR / n - (sumL / n) * (sumR / n)) / std::sqrt (varianceL * varianceR);
    }
}

// CTest runs every test in a process of its own, so one test renders the
// noise once and checks both properties on it.
TEST (Spectrum, NoiseFallsThreeDecibelsPerOctaveAndChannelsAreUncorrelated)
{
    // Long enough that the estimates sit well inside their tolerances
    // whatever state the shared generator is in: over four minutes the
    // lowest band's level scatters by a few hundredths of a dB and the
    // correlation by about 0.002.
    const auto noise = renderNoise (240.0);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE ("channel " + std::to_string (channel));
        expectOneOverF (noise[channel]);
    }

    EXPECT_LT (std::abs (correlation (noise[0], noise[1])), 0.02);
}
