#include "NoiseMixer.h"

#if defined(__SSE2__)
 #include "ChannelGroup.h"
#endif

namespace
{
   #if defined(__SSE2__)
    void processBaseline (float* const* channels, int numChannels, int numSamples, NoiseGenerator* generators,
                          HighPassFilter* filters, const uint64_t* firstStates, const WhiteNoiseSource::Jump& stride,
                          const MixGains& gains) noexcept
    {
        NoiseMixerKernel::processGroups<false> (channels, numChannels, numSamples, generators, filters, firstStates, stride, gains);
    }

    // The same loop again, compiled for AVX: four doubles to a vector.
    __attribute__((target ("avx")))
    void processWide (float* const* channels, int numChannels, int numSamples, NoiseGenerator* generators,
                      HighPassFilter* filters, const uint64_t* firstStates, const WhiteNoiseSource::Jump& stride,
                      const MixGains& gains) noexcept
    {
        NoiseMixerKernel::processGroups<true> (channels, numChannels, numSamples, generators, filters, firstStates, stride, gains);
    }

    bool processorHasAvx() noexcept
    {
        // Also asks the system whether it saves the wide registers.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx");
    }

    // Found once, before any audio thread runs.
    const bool wideAvailable = processorHasAvx();
   #else
    const bool wideAvailable = false;
    using NoiseMixer::trim;

    /** One channel on its own, for processors without SSE2. */
    void processChannel (float* samples, NoiseGenerator& generator, HighPassFilter& filter,
                         uint64_t state, const WhiteNoiseSource::Jump& stride, int numSamples, const MixGains& gains) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const int g = gains.steady ? 0 : i;
            const float o = gains.noiseLevel[g], u = gains.master[g], w = gains.enable[g];
            const float x = NoiseMixer::inputValue (samples[i]);
            const float white = WhiteNoiseSource::fromRaw (WhiteNoiseSource::rawOf (state));
            state = stride (state);
            const float h = filter.processSingleSampleRaw (generator.nextSample (white));
            samples[i] = (((h * o) * trim + x) * u) * w + (1.0f - w) * x;
        }
    }
   #endif
}

bool NoiseMixer::canRun (Path path) noexcept
{
    return path == Path::baseline || wideAvailable;
}

NoiseMixer::Path NoiseMixer::fastestPath() noexcept
{
    return wideAvailable ? Path::wide : Path::baseline;
}

void NoiseMixer::process (float* const* channels, int numChannels, int numSamples,
                          NoiseGenerator* generators, HighPassFilter* filters,
                          uint64_t reservedState, const MixGains& gains, Path path) noexcept
{
    // Channel c takes draws c, c + numChannels, c + 2 numChannels, ...: one
    // generator chain per channel, stepping numChannels draws at a time.
    const auto stride = WhiteNoiseSource::jumpOf (numChannels);
    uint64_t firstStates[8];
    auto state = reservedState;

    const WhiteNoiseSource::Jump step { WhiteNoiseSource::multiplier, WhiteNoiseSource::increment };

    for (int channel = 0; channel < numChannels; ++channel)
        firstStates[channel] = state = step (state);

   #if defined(__SSE2__)
    if (path == Path::wide && wideAvailable)
        processWide (channels, numChannels, numSamples, generators, filters, firstStates, stride, gains);
    else
        processBaseline (channels, numChannels, numSamples, generators, filters, firstStates, stride, gains);
   #else
    (void) path;

    for (int channel = 0; channel < numChannels; ++channel)
        processChannel (channels[channel], generators[channel], filters[channel], firstStates[channel], stride, numSamples, gains);
   #endif
}
