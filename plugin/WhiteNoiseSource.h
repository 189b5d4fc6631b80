#pragma once

#include <cstdint>

/** The white source behind every noise channel of every Zoli in the process:
    JUCE's one process-wide generator, juce::Random::getSystemRandom().

    Several hosts run plug-in instances on several audio threads at once, and
    juce::Random updates its state without any protection. Every draw made
    here therefore happens inside one short spin-locked section per call, with
    a whole chunk of values copied out at once. The spin never yields or
    sleeps (both would be system calls on the audio thread), and it is short
    because the section only steps the generator a bounded number of times.
*/
namespace WhiteNoiseSource
{
    /** Writes the next n white values, each in 0..1 inclusive, to dest. */
    void draw (float* dest, int n) noexcept;

    /** The white value of one raw draw: the generator's 32-bit output taken
        as unsigned and scaled by 2^-32 in single precision. The largest raw
        values round up to exactly 1.
    */
    inline float fromRaw (uint32_t raw) noexcept
    {
        return (float) raw * (1.0f / 4294967296.0f);
    }

    /** Makes sure the generator exists, so that the first draw on an audio
        thread does not construct it (construction seeds it from the clock).
    */
    void prepare() noexcept;
}
