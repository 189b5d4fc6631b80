#pragma once

#include "HighPassFilter.h"
#include "NoiseGenerator.h"
#include "WhiteNoiseSource.h"

/** Per-sample gains of one stretch of a block, already smoothed. */
struct MixGains
{
    const float* noiseLevel;
    const float* master;
    const float* enable;
    bool steady; // every value of each array is the same
};

/** The inner loop of the audio path: for each sample and channel, the next
    1/f noise value, high-passed, mixed into the channel as
    (((noise × noise level) × trim + input) × master) × enable + (1 − enable) × input,
    every operation in the order written.

    Channels are taken in pairs, each pair in one SIMD register, so that two
    (or four) recursions run side by side; the arithmetic per lane is the
    same IEEE operations in the same order as one channel on its own, so the
    result does not depend on how the channels were grouped.
*/
namespace NoiseMixer
{
    /** Mixes noise into channels[0..numChannels) over numSamples samples.
        The white values are the numSamples × numChannels draws reserved from
        WhiteNoiseSource at `reservedState`, taken sample by sample and, within
        a sample, channel by channel.
    */
    void process (float* const* channels, int numChannels, int numSamples,
                  NoiseGenerator* generators, HighPassFilter* filters,
                  uint64_t reservedState, const MixGains& gains) noexcept;
}
