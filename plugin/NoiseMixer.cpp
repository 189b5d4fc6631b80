#include "NoiseMixer.h"
#include "NoiseCoefficients.h"

#include <cmath>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
    const float trim = std::pow (10.0f, -10.5f * 0.05f);

    /** One channel on its own: the reference for every other path. */
    void processChannel (float* samples, NoiseGenerator& generator, HighPassFilter& filter,
                         uint64_t state, const WhiteNoiseSource::Jump& stride, int numSamples, const MixGains& gains) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float o = gains.noiseLevel[i], u = gains.master[i], w = gains.enable[i];
            const float x = samples[i];
            const float white = WhiteNoiseSource::fromRaw (WhiteNoiseSource::rawOf (state));
            state = stride (state);
            const float h = filter.processSingleSampleRaw (generator.nextSample (white));
            samples[i] = (((h * o) * trim + x) * u) * w + (1.0f - w) * x;
        }
    }

   #if defined(__SSE2__)
    /** Groups of `Pairs` channel pairs, every pair in the low two lanes of a
        register. The states live in registers for the whole stretch and go
        back to the generators and filters at its end.
    */
    template <size_t Pairs, bool SteadyGains>
    void processPairs (float* const* channels, NoiseGenerator* generators, HighPassFilter* filters,
                       const uint64_t* firstStates, const WhiteNoiseSource::Jump& stride, int numSamples,
                       const MixGains& gains) noexcept
    {
        uint64_t state[Pairs][2];

        for (size_t p = 0; p < Pairs; ++p)
        {
            state[p][0] = firstStates[2 * p];
            state[p][1] = firstStates[2 * p + 1];
        }

        const __m128 whiteScale = _mm_set1_ps (1.0f / 4294967296.0f);

        __m128d pole[6], gain[6];

        for (int k = 0; k < 6; ++k)
        {
            pole[k] = _mm_set1_pd (NoiseCoefficients::pole[k]);
            gain[k] = _mm_set1_pd (NoiseCoefficients::gain[k]);
        }

        const __m128d direct = _mm_set1_pd (NoiseCoefficients::direct);
        const __m128d delayed = _mm_set1_pd (NoiseCoefficients::delayed);

        const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 snapLimit = _mm_set1_ps (1.0e-8f);
        const __m128 trimValue = _mm_set1_ps (trim);
        const __m128 one = _mm_set1_ps (1.0f);

        __m128d b[Pairs][7];
        __m128 c[Pairs][5], s1[Pairs], s2[Pairs];

        for (size_t p = 0; p < Pairs; ++p)
        {
            const auto& ga = *(generators + 2 * p);
            const auto& gb = *(generators + 2 * p + 1);
            const double stateA[7] = { ga.b0, ga.b1, ga.b2, ga.b3, ga.b4, ga.b5, ga.b6 };
            const double stateB[7] = { gb.b0, gb.b1, gb.b2, gb.b3, gb.b4, gb.b5, gb.b6 };

            for (int k = 0; k < 7; ++k)
                b[p][k] = _mm_setr_pd (stateA[k], stateB[k]);

            const auto& fa = *(filters + 2 * p);
            const auto& fb = *(filters + 2 * p + 1);

            for (int k = 0; k < 5; ++k)
                c[p][k] = _mm_setr_ps (fa.c[k], fb.c[k], 0.0f, 0.0f);

            s1[p] = _mm_setr_ps (fa.s1, fb.s1, 0.0f, 0.0f);
            s2[p] = _mm_setr_ps (fa.s2, fb.s2, 0.0f, 0.0f);
        }

        // Settled gains stay in registers; the compiler could not hoist the
        // loads itself, as the gains might alias the channels.
        __m128 o = _mm_set1_ps (gains.noiseLevel[0]);
        __m128 u = _mm_set1_ps (gains.master[0]);
        __m128 w = _mm_set1_ps (gains.enable[0]);
        __m128 dryGain = _mm_sub_ps (one, w);

        for (int i = 0; i < numSamples; ++i)
        {
            if constexpr (! SteadyGains)
            {
                o = _mm_set1_ps (gains.noiseLevel[i]);
                u = _mm_set1_ps (gains.master[i]);
                w = _mm_set1_ps (gains.enable[i]);
                dryGain = _mm_sub_ps (one, w);
            }

            for (size_t p = 0; p < Pairs; ++p)
            {
                auto* b0 = b[p];

                // The lanes' generator steps are independent chains, free to
                // overlap with the filters' arithmetic.
                const auto rawA = (float) WhiteNoiseSource::rawOf (state[p][0]);
                const auto rawB = (float) WhiteNoiseSource::rawOf (state[p][1]);
                state[p][0] = stride (state[p][0]);
                state[p][1] = stride (state[p][1]);
                const __m128d r = _mm_cvtps_pd (_mm_mul_ps (_mm_setr_ps (rawA, rawB, 0.0f, 0.0f), whiteScale));

                for (int k = 0; k < 6; ++k)
                    b0[k] = _mm_add_pd (_mm_mul_pd (pole[k], b0[k]), _mm_mul_pd (gain[k], r));

                __m128d sum = _mm_add_pd (b0[1], b0[0]);
                sum = _mm_add_pd (sum, b0[2]);
                sum = _mm_add_pd (sum, b0[3]);
                sum = _mm_add_pd (sum, b0[4]);
                sum = _mm_add_pd (sum, b0[5]);
                sum = _mm_add_pd (sum, b0[6]);
                sum = _mm_add_pd (sum, _mm_mul_pd (direct, r));
                b0[6] = _mm_mul_pd (delayed, r);

                const __m128 noise = _mm_cvtpd_ps (sum);
                const auto* cp = c[p];

                __m128 h = _mm_add_ps (_mm_mul_ps (cp[0], noise), s1[p]);
                h = _mm_and_ps (h, _mm_cmpgt_ps (_mm_and_ps (h, magnitudeMask), snapLimit));
                s1[p] = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (cp[1], noise), _mm_mul_ps (cp[3], h)), s2[p]);
                s2[p] = _mm_sub_ps (_mm_mul_ps (cp[2], noise), _mm_mul_ps (cp[4], h));

                float* left = channels[2 * p] + i;
                float* right = channels[2 * p + 1] + i;
                const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right));

                __m128 wet = _mm_mul_ps (_mm_mul_ps (h, o), trimValue);
                wet = _mm_mul_ps (_mm_add_ps (wet, x), u);
                const __m128 y = _mm_add_ps (_mm_mul_ps (wet, w), _mm_mul_ps (dryGain, x));

                _mm_store_ss (left, y);
                _mm_store_ss (right, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
            }
        }

        for (size_t p = 0; p < Pairs; ++p)
        {
            double stateA[7], stateB[7];

            for (int k = 0; k < 7; ++k)
            {
                _mm_storel_pd (stateA + k, b[p][k]);
                _mm_storeh_pd (stateB + k, b[p][k]);
            }

            auto& ga = *(generators + 2 * p);
            auto& gb = *(generators + 2 * p + 1);
            ga.b0 = stateA[0]; ga.b1 = stateA[1]; ga.b2 = stateA[2]; ga.b3 = stateA[3]; ga.b4 = stateA[4]; ga.b5 = stateA[5]; ga.b6 = stateA[6];
            gb.b0 = stateB[0]; gb.b1 = stateB[1]; gb.b2 = stateB[2]; gb.b3 = stateB[3]; gb.b4 = stateB[4]; gb.b5 = stateB[5]; gb.b6 = stateB[6];

            alignas (16) float first[4], second[4];
            _mm_store_ps (first, s1[p]);
            _mm_store_ps (second, s2[p]);
            auto& fa = *(filters + 2 * p);
            auto& fb = *(filters + 2 * p + 1);
            fa.s1 = first[0];
            fb.s1 = first[1];
            fa.s2 = second[0];
            fb.s2 = second[1];
        }
    }
   #endif
}

void NoiseMixer::process (float* const* channels, int numChannels, int numSamples,
                          NoiseGenerator* generators, HighPassFilter* filters,
                          uint64_t reservedState, const MixGains& gains) noexcept
{
    // Channel c takes draws c, c + numChannels, c + 2 numChannels, ...: one
    // generator chain per channel, stepping numChannels draws at a time.
    const auto stride = WhiteNoiseSource::jumpOf (numChannels);
    uint64_t firstStates[8];
    auto state = reservedState;

    for (int channel = 0; channel < numChannels; ++channel)
        firstStates[channel] = state = WhiteNoiseSource::jumpOf (1) (state);

    int channel = 0;

   #if defined(__SSE2__)
    // Two pairs at a time keep two independent recursions in flight; more
    // would no longer fit the registers.
    const auto pairs = gains.steady ? processPairs<2, true> : processPairs<2, false>;
    const auto pair = gains.steady ? processPairs<1, true> : processPairs<1, false>;

    for (; channel + 4 <= numChannels; channel += 4)
        pairs (channels + channel, generators + channel, filters + channel, firstStates + channel, stride, numSamples, gains);

    for (; channel + 2 <= numChannels; channel += 2)
        pair (channels + channel, generators + channel, filters + channel, firstStates + channel, stride, numSamples, gains);
   #endif

    for (; channel < numChannels; ++channel)
        processChannel (channels[channel], generators[channel], filters[channel], firstStates[channel], stride, numSamples, gains);
}
