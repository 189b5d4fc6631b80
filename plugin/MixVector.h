// No include guard: NoiseMixer.cpp includes this with ChannelGroup.h, in each
// of the namespaces that file is compiled into.

/** The mix's operations on `Width` consecutive samples of a channel: four
    in SSE registers, eight in AVX ones. A class template, so that the wide
    one is only ever compiled where it is used: in the AVX2 build.
*/
template <int Width, typename = void>
struct MixVector;

template <typename Unused>
struct MixVector<4, Unused>
{
    using V = __m128;

    ZOLI_INLINE_STEP static V set (float v) noexcept                  { return _mm_set1_ps (v); }
    ZOLI_INLINE_STEP static V load (const float* p) noexcept          { return _mm_loadu_ps (p); }
    ZOLI_INLINE_STEP static void store (float* p, V v) noexcept       { _mm_storeu_ps (p, v); }
    ZOLI_INLINE_STEP static V add (V a, V b) noexcept                 { return _mm_add_ps (a, b); }
    ZOLI_INLINE_STEP static V subtract (V a, V b) noexcept            { return _mm_sub_ps (a, b); }
    ZOLI_INLINE_STEP static V multiply (V a, V b) noexcept            { return _mm_mul_ps (a, b); }

    /** A denormal counts as a zero of its sign (see NoiseMixer::inputValue()). */
    ZOLI_INLINE_STEP static V inputValue (V x) noexcept
    {
        const V magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const V denormal = _mm_cmplt_ps (_mm_and_ps (x, magnitudeMask), _mm_set1_ps (std::numeric_limits<float>::min()));
        return _mm_andnot_ps (_mm_and_ps (denormal, magnitudeMask), x);
    }

    /** Each lane's filtered values of four samples, from their place in the
        stretch's buffer, where the lanes of a sample lie side by side.
    */
    template <int Lanes>
    ZOLI_INLINE_STEP static void perLane (const float* f, V* h) noexcept
    {
        if constexpr (Lanes == 2)
        {
            const V first = _mm_load_ps (f), second = _mm_load_ps (f + 4);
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
    }
};

template <typename Unused>
struct MixVector<8, Unused>
{
    using V = __m256;

    ZOLI_INLINE_STEP static V set (float v) noexcept                  { return _mm256_set1_ps (v); }
    ZOLI_INLINE_STEP static V load (const float* p) noexcept          { return _mm256_loadu_ps (p); }
    ZOLI_INLINE_STEP static void store (float* p, V v) noexcept       { _mm256_storeu_ps (p, v); }
    ZOLI_INLINE_STEP static V add (V a, V b) noexcept                 { return _mm256_add_ps (a, b); }
    ZOLI_INLINE_STEP static V subtract (V a, V b) noexcept            { return _mm256_sub_ps (a, b); }
    ZOLI_INLINE_STEP static V multiply (V a, V b) noexcept            { return _mm256_mul_ps (a, b); }

    ZOLI_INLINE_STEP static V inputValue (V x) noexcept
    {
        const V magnitudeMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const V denormal = _mm256_cmp_ps (_mm256_and_ps (x, magnitudeMask), _mm256_set1_ps (std::numeric_limits<float>::min()), _CMP_LT_OQ);
        return _mm256_andnot_ps (_mm256_and_ps (denormal, magnitudeMask), x);
    }

    template <int Lanes>
    ZOLI_INLINE_STEP static void perLane (const float* f, V* h) noexcept
    {
        if constexpr (Lanes == 2)
        {
            const V first = samplesApart<Lanes> (f), second = samplesApart<Lanes> (f + 4);
            h[0] = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
            h[1] = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        }
        else
        {
            // Two four-by-four transposes, one in each half.
            const V p0 = samplesApart<Lanes> (f), p1 = samplesApart<Lanes> (f + 4);
            const V p2 = samplesApart<Lanes> (f + 8), p3 = samplesApart<Lanes> (f + 12);
            const V t0 = _mm256_unpacklo_ps (p0, p1), t1 = _mm256_unpackhi_ps (p0, p1);
            const V t2 = _mm256_unpacklo_ps (p2, p3), t3 = _mm256_unpackhi_ps (p2, p3);
            h[0] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
            h[1] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
            h[2] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
            h[3] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        }
    }

    /** Samples k and k + 4 of the lanes side by side, from filtered values
        starting at sample k.
    */
    template <int Lanes>
    ZOLI_INLINE_STEP static V samplesApart (const float* f) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_load_ps (f)), _mm_load_ps (f + 4 * Lanes), 1);
    }
};
