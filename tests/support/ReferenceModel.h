#pragma once

// An independent model of Zoli's audio path, written apart from the
// processor's code so that one fault cannot hide in both: the generator's bit
// arithmetic, the 1/f filter bank, the 15 Hz Butterworth high-pass, the
// linear ramps and the mix. Tests compare the processor with it bit for bit.

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace reference
{
    /** JUCE's 48-bit linear congruential generator, stepped by hand. */
    struct Lcg
    {
        uint64_t state = 0;

        uint32_t nextRaw() noexcept
        {
            state = (state * 0x5deece66dULL + 11) & 0xffffffffffffULL;
            return (uint32_t) (state >> 16);
        }

        float nextWhite() noexcept { return (float) nextRaw() * 0x1p-32f; }
    };

    /** Finds the state of the process-wide generator by drawing two values
        from it: the first gives the top 32 of its 48 bits, the second
        singles out the low 16. Afterwards the model predicts every draw.
    */
    inline Lcg captureSystemRandom()
    {
        auto& system = juce::Random::getSystemRandom();
        const auto first = (uint32_t) system.nextInt();
        const auto second = (uint32_t) system.nextInt();

        for (uint64_t low = 0; low < 0x10000; ++low)
        {
            Lcg candidate { ((uint64_t) first << 16) | low };

            if (candidate.nextRaw() == second)
                return candidate;
        }

        throw std::runtime_error ("the system generator is not the expected LCG");
    }

    struct Pink
    {
        double b[7] {};

        float next (float white) noexcept
        {
            const double r = white;
            b[0] = 0.99886 * b[0] + 0.0555179 * r;
            b[1] = 0.99332 * b[1] + 0.0750759 * r;
            b[2] = 0.969 * b[2] + 0.153852 * r;
            b[3] = 0.8665 * b[3] + 0.3104856 * r;
            b[4] = 0.55 * b[4] + 0.5329522 * r;
            b[5] = -0.7616 * b[5] - 0.016898 * r;
            double sum = b[1];
            sum += b[0];
            sum += b[2];
            sum += b[3];
            sum += b[4];
            sum += b[5];
            sum += b[6];
            sum += 0.5362 * r;
            b[6] = 0.115926 * r;
            return (float) sum;
        }
    };

    struct HighPass
    {
        float c[5] {};
        float s1 = 0, s2 = 0;

        void design (double sampleRate)
        {
            const double n = std::tan (juce::MathConstants<double>::pi * 15.0 / sampleRate);
            const double n2 = n * n;
            const double k = 1.0 / (1.0 + std::sqrt (2.0) * n + n2);
            c[0] = (float) k;
            c[1] = (float) (-2.0 * k);
            c[2] = (float) k;
            c[3] = (float) (2.0 * k * (n2 - 1.0));
            c[4] = (float) (k * (1.0 - std::sqrt (2.0) * n + n2));
        }

        float process (float in) noexcept
        {
            float out = c[0] * in + s1;

            // Neither below -1e-8 nor above 1e-8: NaN is snapped too.
            if (! (out < -1.0e-8f || out > 1.0e-8f))
                out = 0.0f;

            s1 = c[1] * in - c[3] * out + s2;
            s2 = c[2] * in - c[4] * out;
            return out;
        }
    };

    /** A linear ramp that lands exactly on its target at the last step. */
    struct Ramp
    {
        float current = 0, target = 0, step = 0;
        int remaining = 0, length = 0;

        void setLength (int samples) noexcept
        {
            length = samples;
            current = target;
            remaining = 0;
        }

        void setTarget (float value) noexcept
        {
            if (value == target)
                return;

            target = value;

            if (length <= 0)
            {
                current = value;
                remaining = 0;
                return;
            }

            remaining = length;
            step = (target - current) / (float) remaining;
        }

        float next() noexcept
        {
            if (remaining <= 0)
                return target;

            --remaining;
            current = remaining > 0 ? current + step : target;
            return current;
        }
    };

    inline float noiseTrim() { return std::pow (10.0f, -10.5f * 0.05f); }

    /** The whole plug-in for up to eight channels. */
    struct Zoli
    {
        std::array<Pink, 8> pink {};
        std::array<HighPass, 8> highPass {};
        Ramp noiseLevel, master, enable;
        Lcg* white = nullptr;

        explicit Zoli (Lcg& source) : white (&source) {}

        void prepare (double sampleRate)
        {
            noiseLevel.setLength ((int) std::floor (sampleRate * 0.1));
            master.setLength ((int) std::floor (sampleRate * 0.1));
            enable.setLength ((int) std::floor (sampleRate * 0.15));

            for (auto& filter : highPass)
                filter.design (sampleRate);
        }

        /** channels[j][i]; the first numInputs channels are the inputs. */
        void process (std::vector<std::vector<float>>& channels, size_t numSamples, int numInputs, int numOutputs,
                      float enableValue, float noiseLevelValue, float masterValue)
        {
            if (numInputs > 8)
                return;

            for (int j = numInputs; j < numOutputs; ++j)
                std::fill (channels[(size_t) j].begin(), channels[(size_t) j].end(), 0.0f);

            enable.setTarget (enableValue > 0.5f ? 1.0f : 0.0f);
            noiseLevel.setTarget (noiseLevelValue);
            master.setTarget (masterValue);

            if (enable.remaining <= 0 && enable.target != 1.0f)
                return;

            const float trim = noiseTrim();

            for (size_t i = 0; i < numSamples; ++i)
            {
                const float o = noiseLevel.next();
                const float u = master.next();
                const float w = enable.next();

                for (int j = 0; j < numInputs; ++j)
                {
                    float& sample = channels[(size_t) j][i];
                    const float x = sample;
                    const float h = highPass[(size_t) j].process (pink[(size_t) j].next (white->nextWhite()));
                    const float processed = ((h * o) * trim + x) * u;
                    sample = processed * w + (1.0f - w) * x;
                }
            }
        }
    };
}
