#include "WhiteNoiseSource.h"

#include <juce_core/juce_core.h>

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace
{
    std::atomic_flag drawLock = ATOMIC_FLAG_INIT;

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

void WhiteNoiseSource::prepare() noexcept
{
    juce::ignoreUnused (juce::Random::getSystemRandom());
}

void WhiteNoiseSource::draw (float* dest, int n) noexcept
{
    auto& generator = juce::Random::getSystemRandom();
    const ScopedDrawLock lock;

    for (int i = 0; i < n; ++i)
        dest[i] = fromRaw ((uint32_t) generator.nextInt());
}
