#pragma once

#include "HighPassFilter.h"
#include "NoiseGenerator.h"
#include "WhiteNoiseSource.h"

#include <cmath>
#include <limits>

/** Per-sample gains of one stretch of a block, already smoothed. */
struct MixGains
{
    const float* noiseLevel;
    const float* master;
    const float* enable;
    bool steady; // they hold still for the whole stretch: only the first value of each is read
};

/** The inner loop of the audio path: for each sample and channel, the next
    1/f noise value, high-passed, mixed into the channel as
    (((noise × noise level) × trim + input) × master) × enable + (1 − enable) × input,
    every operation in the order written, with the input read through
    inputValue().

    Channels run side by side in the lanes of SIMD registers; the arithmetic
    per lane is the same IEEE operations in the same order as one channel on
    its own, so the result depends neither on how the channels were grouped
    nor on how wide the registers are.
*/
namespace NoiseMixer
{
    /** The noise's fixed gain, -10.5 dB. */
    inline const float trim = std::pow (10.0f, -10.5f * 0.05f);

    /** The input sample as the noise path reads it. A denormal counts as a
        zero of its sign, as under the processor's denormals-are-zero mode:
        on many processors every operation that meets one takes many times
        as long. Setting that mode for each block would cost more than this.
    */
    inline float inputValue (float x) noexcept
    {
        return std::abs (x) < std::numeric_limits<float>::min() ? std::copysign (0.0f, x) : x;
    }

    /** The instruction sets the loop is built for: the baseline of the
        processor family, and wider vectors (AVX2 on x86-64), used only where
        the processor has them.
    */
    enum class Path { baseline, wide };

    /** Whether this processor can run the given path. */
    bool canRun (Path) noexcept;

    /** The widest path this processor can run. */
    Path fastestPath() noexcept;

    /** Mixes noise into channels[0..numChannels) over numSamples samples.
        The white values are the numSamples × numChannels draws reserved from
        WhiteNoiseSource at `reservedState`, taken sample by sample and, within
        a sample, channel by channel. A path this processor cannot run falls
        back to the baseline.
    */
    void process (float* const* channels, int numChannels, int numSamples,
                  NoiseGenerator* generators, HighPassFilter* filters,
                  uint64_t reservedState, const MixGains& gains, Path path) noexcept;

    inline void process (float* const* channels, int numChannels, int numSamples,
                         NoiseGenerator* generators, HighPassFilter* filters,
                         uint64_t reservedState, const MixGains& gains) noexcept
    {
        process (channels, numChannels, numSamples, generators, filters, reservedState, gains, fastestPath());
    }
}
