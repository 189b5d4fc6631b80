#include "WhiteNoiseSource.h"

#include <juce_core/juce_core.h>

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace
{
    using WhiteNoiseSource::compose;

    std::atomic_flag drawLock = ATOMIC_FLAG_INIT;

    /** The maps of 1, 2, 4, ... 2^31 steps, worked out when compiling. */
    struct PowersOfTwo
    {
        WhiteNoiseSource::Jump steps[32];

        constexpr PowersOfTwo() : steps()
        {
            steps[0] = { WhiteNoiseSource::multiplier, WhiteNoiseSource::increment };

            for (int k = 1; k < 32; ++k)
                steps[k] = compose (steps[k - 1], steps[k - 1]);
        }
    };

    constexpr PowersOfTwo powersOfTwo;

    // With these and smallJumps, any count below 64 × 33 takes one
    // composition: a block reserves up to 256 samples of 8 channels at a
    // time, and a table lookup costs less than a loop over the count's bits.
    struct MultiplesOf64
    {
        WhiteNoiseSource::Jump steps[33];

        constexpr MultiplesOf64() : steps()
        {
            for (int k = 1; k < 33; ++k)
                steps[k] = compose (WhiteNoiseSource::smallJumps.steps[64], steps[k - 1]);
        }
    };

    constexpr MultiplesOf64 multiplesOf64;

    inline void relax() noexcept
    {
       #if defined(__x86_64__) || defined(__i386__)
        _mm_pause();
       #endif
    }

    struct ScopedDrawLock
    {
        ScopedDrawLock() noexcept
        {
            while (drawLock.test_and_set (std::memory_order_acquire))
                relax();
        }

        ~ScopedDrawLock() { drawLock.clear (std::memory_order_release); }
    };
}

WhiteNoiseSource::Jump WhiteNoiseSource::jumpOf (int steps) noexcept
{
    if (steps >= 0 && steps < 64 * 33)
        return compose (multiplesOf64.steps[steps >> 6], smallJumps.steps[steps & 63]);

    // One composition per set bit of the count. Powers of one map commute, so
    // the order in which they are composed does not matter.
    Jump result;
    int k = 0;

    for (auto n = (uint32_t) juce::jmax (0, steps); n != 0; n >>= 1, ++k)
        if ((n & 1) != 0)
            result = compose (powersOfTwo.steps[k], result);

    return result;
}

uint64_t WhiteNoiseSource::reserve (int count) noexcept
{
    auto& generator = juce::Random::getSystemRandom();
    const auto jump = jumpOf (count);

    const ScopedDrawLock lock;
    const auto start = (uint64_t) generator.getSeed();

    // The same state that `count` calls of nextInt() would leave behind.
    // setSeed() refuses the system generator, so assign instead.
    if (count > 0)
        generator = juce::Random ((juce::int64) jump (start));

    return start;
}

void WhiteNoiseSource::draw (float* dest, int n) noexcept
{
    auto state = reserve (n);
    const auto step = jumpOf (1);

    for (int i = 0; i < n; ++i)
    {
        state = step (state);
        dest[i] = fromRaw (rawOf (state));
    }
}

void WhiteNoiseSource::prepare() noexcept
{
    juce::ignoreUnused (juce::Random::getSystemRandom());
}
