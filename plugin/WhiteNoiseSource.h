#pragma once

#include <cstdint>

/** The white source behind every noise channel of every Zoli in the process:
    JUCE's one process-wide generator, juce::Random::getSystemRandom(), a
    48-bit linear congruential generator whose every draw is bits 16 to 47
    of its next state.

    Several hosts run plug-in instances on several audio threads at once, and
    juce::Random updates its state without any protection. So a processor
    never draws value by value: it reserves a whole stretch of consecutive
    draws in one short spin-locked step, which moves the shared generator on
    exactly as far as that many draws would, and then works the values out
    itself from the state it was handed, outside the lock. The spin never
    yields or sleeps (both would be system calls on the audio thread), and it
    only spins while another thread is inside those few instructions.
*/
namespace WhiteNoiseSource
{
    constexpr uint64_t multiplier = 0x5deece66dULL;
    constexpr uint64_t increment = 11;
    constexpr uint64_t stateMask = 0xffffffffffffULL;

    /** The state map of a number of steps at once: s -> (a s + c) mod 2^48. */
    struct Jump
    {
        uint64_t a = 1, c = 0;

        uint64_t operator() (uint64_t state) const noexcept { return (a * state + c) & stateMask; }
    };

    /** The map of `later` applied after that of `earlier`. */
    constexpr Jump compose (Jump later, Jump earlier) noexcept
    {
        return { (later.a * earlier.a) & stateMask, (later.a * earlier.c + later.c) & stateMask };
    }

    /** The map of `steps` consecutive steps of the generator. */
    Jump jumpOf (int steps) noexcept;

    /** The maps of 0 to 64 steps, worked out when compiling. */
    struct SmallJumps
    {
        Jump steps[65];

        constexpr SmallJumps() : steps()
        {
            for (int k = 1; k < 65; ++k)
                steps[k] = compose ({ multiplier, increment }, steps[k - 1]);
        }
    };

    inline constexpr SmallJumps smallJumps;

    /** Takes the next `count` draws of the process-wide generator for the
        caller alone and returns the state they start from: draw k (from 0)
        is the raw value of jumpOf (k + 1) applied to it.
    */
    uint64_t reserve (int count) noexcept;

    /** The 32-bit draw that a state gives. */
    inline uint32_t rawOf (uint64_t state) noexcept { return (uint32_t) (state >> 16); }

    /** The white value of one raw draw: the 32 bits taken as unsigned and
        scaled by 2^-32 in single precision. The largest raw values round up
        to exactly 1.
    */
    inline float fromRaw (uint32_t raw) noexcept
    {
        return (float) raw * (1.0f / 4294967296.0f);
    }

    /** Writes the next n white values, each in 0..1 inclusive, to dest. */
    void draw (float* dest, int n) noexcept;

    /** Makes sure the generator exists, so that the first draw on an audio
        thread does not construct it (construction seeds it from the clock).
    */
    void prepare() noexcept;
}
