#pragma once

// The audio path's inner loops for processors with SSE2. Only NoiseMixer.cpp
// includes this: it compiles the loops twice, once for the baseline
// instruction set and once inside a function built for AVX.

#include "HighPassFilter.h"
#include "NoiseBank.h"
#include "NoiseMixer.h"
#include "WhiteNoiseSource.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <emmintrin.h>

namespace NoiseMixerKernel
{
    /** Up to this many samples of a group are worked out at a time, so that
        the stretch's white values and filter outputs stay in the first-level
        cache.
    */
    constexpr int stretchSamples = 64;

    using NoiseMixer::trim;

    /** A group of up to four channels, one per lane: the high-pass in one
        register of four floats, the 1/f integrators in a bank beside it.
        Lanes beyond the group's channels run on a copy of the first channel's
        states and are thrown away.

        A stretch is worked out in three passes, so that only the filters' own
        feedback is left in the per-sample chain:
         1. the white values of every lane and sample;
         2. the integrators and the high-pass, sample by sample, into a buffer;
         3. the mix, four samples of a channel at a time.
        Every lane sees the same IEEE operations in the same order as one
        channel on its own.
    */
    template <int Lanes, bool Wide>
    class ChannelGroup
    {
    public:
        static_assert (Lanes == 2 || Lanes == 4);
        using Bank = std::conditional_t<Lanes == 4, FourChannelBank, std::conditional_t<Wide, TwoChannelBank, TwoChannelPairBank>>;

        ZOLI_INLINE_STEP ChannelGroup (float* const* channelsIn, int numChannelsIn, NoiseGenerator* generatorsIn,
                                       HighPassFilter* filtersIn, const uint64_t* firstStates,
                                       const WhiteNoiseSource::Jump& strideIn) noexcept
            : channels (channelsIn), numChannels (numChannelsIn), activeLanes ((1 << numChannelsIn) - 1),
              generators (generatorsIn), filters (filtersIn), stride (strideIn)
        {
            for (int lane = 0; lane < Lanes; ++lane)
            {
                const int source = lane < numChannels ? lane : 0;
                states[lane] = firstStates[source];
                laneGenerators[lane] = generators[source];
                laneFilters[lane] = filters[source];
            }

            for (int j = 0; j < chains; ++j)
                chainStride = { stride.a * chainStride.a, stride.a * chainStride.c + stride.c };
        }

        template <bool SteadyGains>
        ZOLI_INLINE_STEP void process (int numSamples, const MixGains& gains) noexcept
        {
            // Once a filter output has snapped, the rest of the call takes the
            // snapping pass straight away: where one does, more tend to
            // follow (filters that are silent, say).
            bool hopeForNoSnap = true;

            for (int start = 0; start < numSamples; start += stretchSamples)
            {
                const int length = numSamples - start < stretchSamples ? numSamples - start : stretchSamples;
                drawWhite (length);

                if (! (hopeForNoSnap && filterStretch<false> (length)))
                {
                    hopeForNoSnap = false;
                    filterStretch<true> (length);
                }

                mix<SteadyGains> (start, length, gains);
            }

            for (int lane = 0; lane < numChannels; ++lane)
            {
                generators[lane] = laneGenerators[lane];
                filters[lane] = laneFilters[lane];
            }
        }

    private:
        // Each lane's draws are split into this many interleaved chains, so
        // that several of the generator's multiplications are in flight at once.
        static constexpr int chains = 4;

        float* const* channels;
        int numChannels, activeLanes;
        NoiseGenerator* generators;
        HighPassFilter* filters;
        WhiteNoiseSource::Jump stride, chainStride;

        // Array sizes, in the type the language wants them in.
        static constexpr size_t laneCount = (size_t) Lanes, stretchValues = (size_t) (stretchSamples * Lanes);

        uint64_t states[laneCount];
        NoiseGenerator laneGenerators[laneCount];
        HighPassFilter laneFilters[laneCount];

        alignas (32) double white[stretchValues];
        alignas (16) float filtered[stretchValues];

        /** white[i × Lanes + lane] for every sample i of the stretch. */
        ZOLI_INLINE_STEP void drawWhite (int length) noexcept
        {
            // The states are kept modulo 2^64 here: a draw only reads bits 16
            // to 47, and those are the same modulo 2^48.
            uint64_t chain[(size_t) chains][laneCount];

            for (int lane = 0; lane < Lanes; ++lane)
            {
                chain[0][lane] = states[lane];

                for (int j = 1; j < chains; ++j)
                    chain[j][lane] = stride.a * chain[j - 1][lane] + stride.c;
            }

            int i = 0;

            for (; i + chains <= length; i += chains)
            {
                alignas (16) uint32_t raw[(size_t) chains * laneCount];

                for (int j = 0; j < chains; ++j)
                {
                    for (int lane = 0; lane < Lanes; ++lane)
                    {
                        raw[j * Lanes + lane] = (uint32_t) (chain[j][lane] >> 16);
                        chain[j][lane] = chainStride.a * chain[j][lane] + chainStride.c;
                    }
                }

                for (int k = 0; k < chains * Lanes; k += 4)
                    convert (_mm_setr_epi32 ((int) raw[k], (int) raw[k + 1], (int) raw[k + 2], (int) raw[k + 3]), white + i * Lanes + k);
            }

            alignas (16) uint32_t rest[(size_t) chains * laneCount] {};

            for (int lane = 0; lane < Lanes; ++lane)
            {
                auto state = chain[0][lane];

                for (int k = i; k < length; ++k)
                {
                    rest[(k - i) * Lanes + lane] = (uint32_t) (state >> 16);
                    state = stride.a * state + stride.c;
                }

                states[lane] = state & WhiteNoiseSource::stateMask;
            }

            for (int k = 0; k < (length - i) * Lanes; k += 4)
                convert (_mm_load_si128 (reinterpret_cast<const __m128i*> (rest + k)), white + i * Lanes + k);
        }

        /** Four raw draws into white values: unsigned 32 bits to float,
            rounded once as a plain conversion rounds (the upper and lower
            halves convert exactly, and so does the upper half's scaling; only
            their sum rounds), then scaled by 2^-32 and widened.
        */
        ZOLI_INLINE_STEP static void convert (__m128i raw, double* dest) noexcept
        {
            const __m128 high = _mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (raw, 16)), _mm_set1_ps (65536.0f));
            const __m128 low = _mm_cvtepi32_ps (_mm_and_si128 (raw, _mm_set1_epi32 (0xffff)));
            const __m128 value = _mm_mul_ps (_mm_add_ps (high, low), _mm_set1_ps (1.0f / 4294967296.0f));
            _mm_store_pd (dest, _mm_cvtps_pd (value));
            _mm_store_pd (dest + 2, _mm_cvtps_pd (_mm_movehl_ps (value, value)));
        }

        /** The integrators and the high-pass over one stretch, into
            `filtered`. Without `Snap` the outputs are not snapped, and the
            pass fails, keeping no state, when any output of a channel would
            have been: up to the first such output it computes exactly what
            the snapping pass does, so when it succeeds its result is exact.
        */
        template <bool Snap>
        ZOLI_INLINE_STEP bool filterStretch (int length) noexcept
        {
            Bank bank;
            bank.load (laneGenerators);

            // Lanes beyond a pair repeat the pair.
            const auto& f0 = laneFilters[0];
            const auto& f1 = laneFilters[1];
            const auto& f2 = laneFilters[Lanes == 4 ? 2 : 0];
            const auto& f3 = laneFilters[Lanes == 4 ? 3 : 1];

            const __m128 c0 = _mm_setr_ps (f0.c[0], f1.c[0], f2.c[0], f3.c[0]),
                         c1 = _mm_setr_ps (f0.c[1], f1.c[1], f2.c[1], f3.c[1]),
                         c2 = _mm_setr_ps (f0.c[2], f1.c[2], f2.c[2], f3.c[2]),
                         c3 = _mm_setr_ps (f0.c[3], f1.c[3], f2.c[3], f3.c[3]),
                         c4 = _mm_setr_ps (f0.c[4], f1.c[4], f2.c[4], f3.c[4]);
            __m128 s1 = _mm_setr_ps (f0.s1, f1.s1, f2.s1, f3.s1), s2 = _mm_setr_ps (f0.s2, f1.s2, f2.s2, f3.s2);

            const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            const __m128 snapLimit = _mm_set1_ps (1.0e-8f);
            __m128 allKept = _mm_castsi128_ps (_mm_set1_epi32 (-1));

            // One step of the high-pass, given the products of its input
            // with c0, c1 and c2.
            auto step = [&] (__m128 c0n, __m128 c1n, __m128 c2n) __attribute__((always_inline))
            {
                // Snaps tiny values, and NaN, to zero, as JUCE's filters do.
                __m128 h = _mm_add_ps (c0n, s1);
                const __m128 keep = _mm_cmpgt_ps (_mm_and_ps (h, magnitudeMask), snapLimit);

                if constexpr (Snap)
                    h = _mm_and_ps (h, keep);
                else
                    allKept = _mm_and_ps (allKept, keep);

                s1 = _mm_add_ps (_mm_sub_ps (c1n, _mm_mul_ps (c3, h)), s2);
                s2 = _mm_sub_ps (c2n, _mm_mul_ps (c4, h));
                return h;
            };

            int i = 0;

            if constexpr (Bank::twoSamplesAtOnce)
            {
                // The products with c0, c1 and c2 of two samples at once; the
                // second sample's move to the low lanes is off the chain.
                const __m128 c0x = _mm_movelh_ps (c0, c0), c1x = _mm_movelh_ps (c1, c1), c2x = _mm_movelh_ps (c2, c2);

                for (; i + 2 <= length; i += 2)
                {
                    const __m128 noise = bank.nextTwo (white + i * 2);
                    const __m128 c0n = _mm_mul_ps (c0x, noise), c1n = _mm_mul_ps (c1x, noise), c2n = _mm_mul_ps (c2x, noise);
                    const __m128 first = step (c0n, c1n, c2n);
                    const __m128 second = step (_mm_movehl_ps (c0n, c0n), _mm_movehl_ps (c1n, c1n), _mm_movehl_ps (c2n, c2n));
                    _mm_store_ps (filtered + i * 2, _mm_movelh_ps (first, second));
                }
            }

            for (; i < length; ++i)
            {
                const __m128 noise = bank.next (white + i * Lanes);
                const __m128 h = step (_mm_mul_ps (c0, noise), _mm_mul_ps (c1, noise), _mm_mul_ps (c2, noise));

                if constexpr (Lanes == 2)
                    _mm_storel_pi (reinterpret_cast<__m64*> (filtered + i * 2), h);
                else
                    _mm_store_ps (filtered + i * 4, h);
            }

            if constexpr (! Snap)
                if ((_mm_movemask_ps (allKept) & activeLanes) != activeLanes)
                    return false;

            bank.store (laneGenerators);

            alignas (16) float memories[2][4];
            _mm_store_ps (memories[0], s1);
            _mm_store_ps (memories[1], s2);

            for (int lane = 0; lane < Lanes; ++lane)
            {
                laneFilters[lane].s1 = memories[0][lane];
                laneFilters[lane].s2 = memories[1][lane];
            }

            return true;
        }

        /** (((h × o) × trim + x) × u) × w + (1 − w) × x for every channel of
            the group, four samples of a channel at a time.
        */
        template <bool SteadyGains>
        ZOLI_INLINE_STEP void mix (int start, int length, const MixGains& gains) const noexcept
        {
            // Steady gains are only ever read from the first sample of the call.
            const int offset = SteadyGains ? 0 : start;
            const float* o = gains.noiseLevel + offset;
            const float* u = gains.master + offset;
            const float* w = gains.enable + offset;

            const __m128 one = _mm_set1_ps (1.0f);
            const __m128 trimValue = _mm_set1_ps (trim);
            const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            const __m128 smallestNormal = _mm_set1_ps (std::numeric_limits<float>::min());
            __m128 level = _mm_set1_ps (o[0]), master = _mm_set1_ps (u[0]), enable = _mm_set1_ps (w[0]);
            __m128 dryGain = _mm_sub_ps (one, enable);

            int i = 0;

            for (; i + 4 <= length; i += 4)
            {
                if constexpr (! SteadyGains)
                {
                    level = _mm_loadu_ps (o + i);
                    master = _mm_loadu_ps (u + i);
                    enable = _mm_loadu_ps (w + i);
                    dryGain = _mm_sub_ps (one, enable);
                }

                // Each channel's outputs for these four samples.
                __m128 h[4];
                const float* f = filtered + i * Lanes;

                if constexpr (Lanes == 2)
                {
                    const __m128 first = _mm_load_ps (f), second = _mm_load_ps (f + 4);
                    h[0] = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
                    h[1] = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
                }
                else
                {
                    h[0] = _mm_load_ps (f);
                    h[1] = _mm_load_ps (f + 4);
                    h[2] = _mm_load_ps (f + 8);
                    h[3] = _mm_load_ps (f + 12);
                    _MM_TRANSPOSE4_PS (h[0], h[1], h[2], h[3]);
                }

                for (int lane = 0; lane < numChannels; ++lane)
                {
                    float* samples = channels[lane] + start + i;
                    __m128 x = _mm_loadu_ps (samples);

                    // A denormal input counts as a zero of its sign (see inputValue()).
                    const __m128 denormal = _mm_cmplt_ps (_mm_and_ps (x, magnitudeMask), smallestNormal);
                    x = _mm_andnot_ps (_mm_and_ps (denormal, magnitudeMask), x);
                    __m128 wet = _mm_mul_ps (_mm_mul_ps (h[lane], level), trimValue);
                    wet = _mm_mul_ps (_mm_add_ps (wet, x), master);
                    _mm_storeu_ps (samples, _mm_add_ps (_mm_mul_ps (wet, enable), _mm_mul_ps (dryGain, x)));
                }
            }

            for (; i < length; ++i)
            {
                const int g = SteadyGains ? 0 : i;

                for (int lane = 0; lane < numChannels; ++lane)
                {
                    float* samples = channels[lane] + start;
                    const float h = filtered[i * Lanes + lane], x = NoiseMixer::inputValue (samples[i]);
                    samples[i] = (((h * o[g]) * trim + x) * u[g]) * w[g] + (1.0f - w[g]) * x;
                }
            }
        }
    };

    template <int Lanes, bool Wide>
    ZOLI_INLINE_STEP void processGroup (float* const* channels, int numChannels, int numSamples,
                                        NoiseGenerator* generators, HighPassFilter* filters,
                                        const uint64_t* firstStates, const WhiteNoiseSource::Jump& stride,
                                        const MixGains& gains) noexcept
    {
        ChannelGroup<Lanes, Wide> group (channels, numChannels, generators, filters, firstStates, stride);

        if (gains.steady)
            group.template process<true> (numSamples, gains);
        else
            group.template process<false> (numSamples, gains);
    }

    /** Splits the channels into groups of four, then two (or one). */
    template <bool Wide>
    ZOLI_INLINE_STEP void processGroups (float* const* channels, int numChannels, int numSamples,
                                         NoiseGenerator* generators, HighPassFilter* filters,
                                         const uint64_t* firstStates, const WhiteNoiseSource::Jump& stride,
                                         const MixGains& gains) noexcept
    {
        int channel = 0;

        // Three channels go in a group of four rather than a pair and a single.
        for (; numChannels - channel >= 3; channel += 4)
            processGroup<4, Wide> (channels + channel, numChannels - channel < 4 ? numChannels - channel : 4, numSamples,
                                   generators + channel, filters + channel, firstStates + channel, stride, gains);

        if (channel < numChannels)
            processGroup<2, Wide> (channels + channel, numChannels - channel, numSamples,
                                   generators + channel, filters + channel, firstStates + channel, stride, gains);
    }
}
