// No include guard: included only inside the AVX2 part of NoiseMixer.cpp.

/** The six integrators and the delayed term of two channels, for the AVX2
    build: integrators k and k + 1 of both channels share a vector, so a
    four-lane operation still does useful work, and the integrator sums of
    two samples are made side by side.
*/
struct PairBank
{
    static constexpr bool twoSamplesAtOnce = true;

    // {b_k of A, b_k of B, b_k+1 of A, b_k+1 of B}
    __m256d b01, b23, b45;

    // The delayed terms made last: {-, -, of A, of B}.
    __m256d delayedTerms;

    /** Reads lane k's integrators from g[k]. */
    ZOLI_INLINE_STEP void load (const NoiseGenerator* const* g) noexcept
    {
        b01 = _mm256_setr_pd (g[0]->b0, g[1]->b0, g[0]->b1, g[1]->b1);
        b23 = _mm256_setr_pd (g[0]->b2, g[1]->b2, g[0]->b3, g[1]->b3);
        b45 = _mm256_setr_pd (g[0]->b4, g[1]->b4, g[0]->b5, g[1]->b5);
        delayedTerms = _mm256_setr_pd (0.0, 0.0, g[0]->b6, g[1]->b6);
    }

    /** Writes the first `count` lanes back. */
    ZOLI_INLINE_STEP void store (NoiseGenerator* g, int count) const noexcept
    {
        alignas (32) double v[4][4];
        _mm256_store_pd (v[0], b01);
        _mm256_store_pd (v[1], b23);
        _mm256_store_pd (v[2], b45);
        _mm256_store_pd (v[3], delayedTerms);

        for (int lane = 0; lane < 2 && lane < count; ++lane)
        {
            g[lane].b0 = v[0][lane]; g[lane].b1 = v[0][lane + 2];
            g[lane].b2 = v[1][lane]; g[lane].b3 = v[1][lane + 2];
            g[lane].b4 = v[2][lane]; g[lane].b5 = v[2][lane + 2];
            g[lane].b6 = v[3][lane + 2];
        }
    }

    /** The next two samples of both channels, from their white values
        {A, B} of the first sample, then of the second: {A, B, A, B} again.
    */
    ZOLI_INLINE_STEP __m128 nextTwo (const double* whiteOfLanes) noexcept
    {
        using namespace NoiseCoefficients;
        const __m256d r = _mm256_load_pd (whiteOfLanes);
        const __m256d r0 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (whiteOfLanes));
        const __m256d r1 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (whiteOfLanes + 2));

        const __m256d p01 = _mm256_setr_pd (pole[0], pole[0], pole[1], pole[1]), g01 = _mm256_setr_pd (gain[0], gain[0], gain[1], gain[1]);
        const __m256d p23 = _mm256_setr_pd (pole[2], pole[2], pole[3], pole[3]), g23 = _mm256_setr_pd (gain[2], gain[2], gain[3], gain[3]);
        const __m256d p45 = _mm256_setr_pd (pole[4], pole[4], pole[5], pole[5]), g45 = _mm256_setr_pd (gain[4], gain[4], gain[5], gain[5]);

        const __m256d first01 = _mm256_add_pd (_mm256_mul_pd (p01, b01), _mm256_mul_pd (g01, r0));
        const __m256d first23 = _mm256_add_pd (_mm256_mul_pd (p23, b23), _mm256_mul_pd (g23, r0));
        const __m256d first45 = _mm256_add_pd (_mm256_mul_pd (p45, b45), _mm256_mul_pd (g45, r0));
        b01 = _mm256_add_pd (_mm256_mul_pd (p01, first01), _mm256_mul_pd (g01, r1));
        b23 = _mm256_add_pd (_mm256_mul_pd (p23, first23), _mm256_mul_pd (g23, r1));
        b45 = _mm256_add_pd (_mm256_mul_pd (p45, first45), _mm256_mul_pd (g45, r1));

        // Integrator k of both samples side by side: the low halves hold
        // integrator k, the high halves k + 1.
        __m256d sum = _mm256_add_pd (highHalves (first01, b01), lowHalves (first01, b01));
        sum = _mm256_add_pd (sum, lowHalves (first23, b23));
        sum = _mm256_add_pd (sum, highHalves (first23, b23));
        sum = _mm256_add_pd (sum, lowHalves (first45, b45));
        sum = _mm256_add_pd (sum, highHalves (first45, b45));

        // The first sample's delayed term was made one sample earlier; the
        // second's is the first sample's white value.
        const __m256d delayedNow = _mm256_mul_pd (_mm256_set1_pd (delayed), r);
        sum = _mm256_add_pd (sum, _mm256_permute2f128_pd (delayedTerms, delayedNow, 0x21));
        sum = _mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (direct), r));
        delayedTerms = delayedNow;
        return _mm256_cvtpd_ps (sum);
    }

    /** The next sample of both channels, in the low two lanes. */
    ZOLI_INLINE_STEP __m128 next (const double* whiteOfLanes) noexcept
    {
        using namespace NoiseCoefficients;
        const __m256d r4 = _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (whiteOfLanes));

        b01 = _mm256_add_pd (_mm256_mul_pd (_mm256_setr_pd (pole[0], pole[0], pole[1], pole[1]), b01), _mm256_mul_pd (_mm256_setr_pd (gain[0], gain[0], gain[1], gain[1]), r4));
        b23 = _mm256_add_pd (_mm256_mul_pd (_mm256_setr_pd (pole[2], pole[2], pole[3], pole[3]), b23), _mm256_mul_pd (_mm256_setr_pd (gain[2], gain[2], gain[3], gain[3]), r4));
        b45 = _mm256_add_pd (_mm256_mul_pd (_mm256_setr_pd (pole[4], pole[4], pole[5], pole[5]), b45), _mm256_mul_pd (_mm256_setr_pd (gain[4], gain[4], gain[5], gain[5]), r4));

        __m128d sum = _mm_add_pd (highHalf (b01), lowHalf (b01));
        sum = _mm_add_pd (sum, lowHalf (b23));
        sum = _mm_add_pd (sum, highHalf (b23));
        sum = _mm_add_pd (sum, lowHalf (b45));
        sum = _mm_add_pd (sum, highHalf (b45));
        sum = _mm_add_pd (sum, highHalf (delayedTerms));

        const __m128d r = _mm256_castpd256_pd128 (r4);
        sum = _mm_add_pd (sum, _mm_mul_pd (_mm_set1_pd (direct), r));
        delayedTerms = _mm256_mul_pd (_mm256_set1_pd (delayed), r4);
        return _mm_cvtpd_ps (sum);
    }

private:
    // Lambdas would not do: their function-pointer forms are not built for AVX2.
    ZOLI_INLINE_STEP static __m256d lowHalves (__m256d a, __m256d b) noexcept  { return _mm256_insertf128_pd (a, _mm256_castpd256_pd128 (b), 1); }
    ZOLI_INLINE_STEP static __m256d highHalves (__m256d a, __m256d b) noexcept { return _mm256_permute2f128_pd (a, b, 0x31); }
    ZOLI_INLINE_STEP static __m128d lowHalf (__m256d a) noexcept                { return _mm256_castpd256_pd128 (a); }
    ZOLI_INLINE_STEP static __m128d highHalf (__m256d a) noexcept               { return _mm256_extractf128_pd (a, 1); }
};
