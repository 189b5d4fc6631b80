/*
 * Simulates the reference noise chain from a fixed seed, measures its RMS and step RMS once per
 * sample rate, and scales those levels for given settings.
 */
#include "ReferenceNoise.h"
#include "ReferenceModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <map>
#include <mutex>
#include <random>

namespace ReferenceNoise
{
    namespace
    {
        Levels computeRaw (double sampleRate)
        {
            // Long enough that the reference itself is good to about 0.1 %.
            const auto warmUp = (int) sampleRate;
            // The first second is thrown away so the integrators and the filter settle; the next
            // sixty are measured.
            const auto measured = (int) (sampleRate * 60.0);

            std::mt19937 random { 20240613 };
            std::uniform_real_distribution<float> white { 0.0f, 1.0f };
            reference::Pink pink;
            reference::HighPass highPass;
            highPass.design (sampleRate);

            double sumOfSquares = 0, sumOfSquaredSteps = 0, previous = 0;

            for (int i = 0; i < warmUp + measured; ++i)
            {
                const auto h = (double) highPass.process (pink.next (white (random)));

                if (i >= warmUp)
                {
                    sumOfSquares += h * h;
                    // On the first measured step, previous holds the last warm-up sample, so every
                    // step counted spans two real samples.
                    sumOfSquaredSteps += (h - previous) * (h - previous);
                }

                previous = h;
            }

            return { std::sqrt (sumOfSquares / measured), std::sqrt (sumOfSquaredSteps / measured) };
        }
    }

    Levels raw (double sampleRate)
    {
        static std::mutex lock;
        static std::map<double, Levels> known;

        const std::lock_guard<std::mutex> guard { lock };
        auto found = known.find (sampleRate);

        // The computation runs while the lock is held, so a second caller for the same rate waits
        // instead of repeating the minute of simulation.
        if (found == known.end())
            found = known.emplace (sampleRate, computeRaw (sampleRate)).first;

        return found->second;
    }

    double trim()
    {
        return std::pow (10.0, -10.5 / 20.0);
    }

    Levels added (double sampleRate, double noiseLevel, double master)
    {
        // The levels scale linearly: the default noise level 0.5 and master 0.5, with a trim of
        // about 0.2985, give a gain of about 0.0746.
        const auto gain = noiseLevel * trim() * master;
        const auto levels = raw (sampleRate);
        return { levels.rms * gain, levels.stepRms * gain };
    }
}
