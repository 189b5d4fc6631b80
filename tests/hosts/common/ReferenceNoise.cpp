#include "ReferenceNoise.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <map>
#include <mutex>
#include <random>

namespace ReferenceNoise
{
    namespace
    {
        struct PinkNoise
        {
            double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

            double next (double r)
            {
                b0 = 0.99886 * b0 + 0.0555179 * r;
                b1 = 0.99332 * b1 + 0.0750759 * r;
                b2 = 0.969 * b2 + 0.153852 * r;
                b3 = 0.8665 * b3 + 0.3104856 * r;
                b4 = 0.55 * b4 + 0.5329522 * r;
                b5 = -0.7616 * b5 - 0.016898 * r;
                const double sum = b0 + b1 + b2 + b3 + b4 + b5 + b6 + 0.5362 * r;
                b6 = 0.115926 * r;
                return sum;
            }
        };

        double computeRawRms (double sampleRate)
        {
            // Long enough that the reference itself is good to about 0.1 %.
            const auto warmUp = (int) sampleRate;
            const auto measured = (int) (sampleRate * 60.0);

            std::mt19937 random { 20240613 };
            std::uniform_real_distribution<double> white { 0.0, 1.0 };
            PinkNoise pink;
            juce::IIRFilter highPass;
            highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 15.0));

            double sumOfSquares = 0;

            for (int i = 0; i < warmUp + measured; ++i)
            {
                const auto h = (double) highPass.processSingleSampleRaw ((float) pink.next (white (random)));

                if (i >= warmUp)
                    sumOfSquares += h * h;
            }

            return std::sqrt (sumOfSquares / measured);
        }
    }

    double rawRms (double sampleRate)
    {
        static std::mutex lock;
        static std::map<double, double> known;

        const std::lock_guard<std::mutex> guard { lock };
        auto found = known.find (sampleRate);

        if (found == known.end())
            found = known.emplace (sampleRate, computeRawRms (sampleRate)).first;

        return found->second;
    }

    double trim()
    {
        return std::pow (10.0, -10.5 / 20.0);
    }

    double addedRms (double sampleRate, double noiseLevel, double master)
    {
        return rawRms (sampleRate) * noiseLevel * trim() * master;
    }
}
