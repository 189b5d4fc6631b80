#include "NoiseMixer.h"

#if defined(__SSE2__)
 #include "HighPassFilter.h"
 #include "NoiseBank.h"
 #include "WhiteNoiseSource.h"

 #include <cstring>
 #include <limits>
 #include <type_traits>
 #include <immintrin.h>

// The loops of ChannelGroup.h are compiled twice. Once for the baseline
// instruction set...
namespace NoiseMixerKernel::Baseline
{
    constexpr bool wide = false;
    using TwoLaneBank = TwoChannelPairBank;
    #include "MixVector.h"
    #include "ChannelGroup.h"
}

// ...and once for AVX2, every function in this region built for it (target
// attributes rather than a compiler flag for the file, so that no inline
// function shared with the rest of the program comes out in AVX2). Only
// processors that have it run this code.
#if defined(__clang__)
 #pragma clang attribute push (__attribute__((target ("avx2"))), apply_to = function)
#else
 #pragma GCC push_options
 #pragma GCC target ("avx2")
#endif
namespace NoiseMixerKernel::Wide
{
    constexpr bool wide = true;
    #include "PairBank.h"
    using TwoLaneBank = PairBank;
    #include "MixVector.h"
    #include "ChannelGroup.h"
}
#if defined(__clang__)
 #pragma clang attribute pop
#else
 #pragma GCC pop_options
#endif
#endif

namespace
{
   #if defined(__SSE2__)
    bool processorHasAvx2() noexcept
    {
        // Also asks the system whether it saves the wide registers.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2");
    }

    // Found once, before any audio thread runs.
    const bool wideAvailable = processorHasAvx2();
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
    // Channel c's first draw is draw c of the reservation.
    uint64_t firstStates[8];

    for (int channel = 0; channel < numChannels; ++channel)
        firstStates[channel] = WhiteNoiseSource::smallJumps.steps[channel + 1] (reservedState);

   #if defined(__SSE2__)
    if (path == Path::wide && wideAvailable)
        NoiseMixerKernel::Wide::processGroups (channels, numChannels, numSamples, generators, filters, firstStates, gains);
    else
        NoiseMixerKernel::Baseline::processGroups (channels, numChannels, numSamples, generators, filters, firstStates, gains);
   #else
    (void) path;
    const auto stride = WhiteNoiseSource::smallJumps.steps[numChannels];

    for (int channel = 0; channel < numChannels; ++channel)
        processChannel (channels[channel], generators[channel], filters[channel], firstStates[channel], stride, numSamples, gains);
   #endif
}
