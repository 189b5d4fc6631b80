#pragma once

// The 1/f integrator banks of the audio path's inner loop that both builds
// share: each keeps the integrators of two or four channels in vectors and
// works out their next noise values. Only the channel groups (ChannelGroup.h)
// use them; the AVX2 build has a two-channel bank of its own (PairBank.h).

#include "NoiseGenerator.h"

#include <cstring>
#include <emmintrin.h>

// Every step of the loop is inlined into the entry point that runs it, so that
// it is compiled for that entry point's instruction set.
#if defined(__GNUC__)
 #define ZOLI_INLINE_STEP inline __attribute__((always_inline))
#else
 #define ZOLI_INLINE_STEP inline
#endif

namespace NoiseMixerKernel
{
    // Plain vector types: the compiler makes two 128-bit operations of each
    // four-lane one for the baseline, and one 256-bit operation where wider
    // vectors are allowed. Either way every lane gets the same IEEE operation.
    typedef double Doubles4 __attribute__((vector_size (32)));
    typedef float Floats4 __attribute__((vector_size (16)));

    /** The six integrators and the delayed term of four channels, one per
        lane of each vector.
    */
    struct FourChannelBank
    {
        static constexpr bool twoSamplesAtOnce = false;
        Doubles4 b[7];

        /** Reads lane k's integrators from g[k]. */
        ZOLI_INLINE_STEP void load (const NoiseGenerator* const* g) noexcept
        {
            b[0] = Doubles4 { g[0]->b0, g[1]->b0, g[2]->b0, g[3]->b0 };
            b[1] = Doubles4 { g[0]->b1, g[1]->b1, g[2]->b1, g[3]->b1 };
            b[2] = Doubles4 { g[0]->b2, g[1]->b2, g[2]->b2, g[3]->b2 };
            b[3] = Doubles4 { g[0]->b3, g[1]->b3, g[2]->b3, g[3]->b3 };
            b[4] = Doubles4 { g[0]->b4, g[1]->b4, g[2]->b4, g[3]->b4 };
            b[5] = Doubles4 { g[0]->b5, g[1]->b5, g[2]->b5, g[3]->b5 };
            b[6] = Doubles4 { g[0]->b6, g[1]->b6, g[2]->b6, g[3]->b6 };
        }

        /** Writes the first `count` lanes back. */
        ZOLI_INLINE_STEP void store (NoiseGenerator* g, int count) const noexcept
        {
            for (int lane = 0; lane < 4 && lane < count; ++lane)
            {
                g[lane].b0 = b[0][lane]; g[lane].b1 = b[1][lane]; g[lane].b2 = b[2][lane]; g[lane].b3 = b[3][lane];
                g[lane].b4 = b[4][lane]; g[lane].b5 = b[5][lane]; g[lane].b6 = b[6][lane];
            }
        }

        /** The next noise value of each lane, from its white value. */
        ZOLI_INLINE_STEP __m128 next (const double* whiteOfLanes) noexcept
        {
            using namespace NoiseCoefficients;
            Doubles4 r;
            std::memcpy (&r, whiteOfLanes, sizeof (r));

            for (int k = 0; k < 6; ++k)
                b[k] = Doubles4 { pole[k], pole[k], pole[k], pole[k] } * b[k] + Doubles4 { gain[k], gain[k], gain[k], gain[k] } * r;

            auto sum = b[1] + b[0];
            sum = sum + b[2];
            sum = sum + b[3];
            sum = sum + b[4];
            sum = sum + b[5];
            sum = sum + b[6];
            sum = sum + Doubles4 { direct, direct, direct, direct } * r;
            b[6] = Doubles4 { delayed, delayed, delayed, delayed } * r;
            return (__m128) __builtin_convertvector (sum, Floats4);
        }
    };

    /** Two channels for the baseline instruction set: integrator k of both
        channels in one 128-bit vector.
    */
    struct TwoChannelPairBank
    {
        static constexpr bool twoSamplesAtOnce = false;
        __m128d b[7];

        /** Reads lane k's integrators from g[k]. */
        ZOLI_INLINE_STEP void load (const NoiseGenerator* const* g) noexcept
        {
            b[0] = _mm_setr_pd (g[0]->b0, g[1]->b0);
            b[1] = _mm_setr_pd (g[0]->b1, g[1]->b1);
            b[2] = _mm_setr_pd (g[0]->b2, g[1]->b2);
            b[3] = _mm_setr_pd (g[0]->b3, g[1]->b3);
            b[4] = _mm_setr_pd (g[0]->b4, g[1]->b4);
            b[5] = _mm_setr_pd (g[0]->b5, g[1]->b5);
            b[6] = _mm_setr_pd (g[0]->b6, g[1]->b6);
        }

        /** Writes the first `count` lanes back. */
        ZOLI_INLINE_STEP void store (NoiseGenerator* g, int count) const noexcept
        {
            double first[7], second[7];

            for (int k = 0; k < 7; ++k)
            {
                _mm_storel_pd (first + k, b[k]);
                _mm_storeh_pd (second + k, b[k]);
            }

            g[0].b0 = first[0]; g[0].b1 = first[1]; g[0].b2 = first[2]; g[0].b3 = first[3]; g[0].b4 = first[4]; g[0].b5 = first[5]; g[0].b6 = first[6];
            if (count < 2)
                return;

            g[1].b0 = second[0]; g[1].b1 = second[1]; g[1].b2 = second[2]; g[1].b3 = second[3]; g[1].b4 = second[4]; g[1].b5 = second[5]; g[1].b6 = second[6];
        }

        ZOLI_INLINE_STEP __m128 next (const double* whiteOfLanes) noexcept
        {
            using namespace NoiseCoefficients;
            const __m128d r = _mm_load_pd (whiteOfLanes);

            for (int k = 0; k < 6; ++k)
                b[k] = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (pole[k]), b[k]), _mm_mul_pd (_mm_set1_pd (gain[k]), r));

            __m128d sum = _mm_add_pd (b[1], b[0]);
            sum = _mm_add_pd (sum, b[2]);
            sum = _mm_add_pd (sum, b[3]);
            sum = _mm_add_pd (sum, b[4]);
            sum = _mm_add_pd (sum, b[5]);
            sum = _mm_add_pd (sum, b[6]);
            sum = _mm_add_pd (sum, _mm_mul_pd (_mm_set1_pd (direct), r));
            b[6] = _mm_mul_pd (_mm_set1_pd (delayed), r);
            return _mm_cvtpd_ps (sum);
        }
    };
}
