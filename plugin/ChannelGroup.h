// The audio path's inner loops for processors with SSE2.
//
// No include guard: NoiseMixer.cpp includes this twice, each time inside a
// namespace of its own, once for the baseline instruction set and once in a
// region compiled for AVX2. Before each it defines, in that namespace,
// `wide` (which of the two this is) and `TwoLaneBank` (the integrator bank
// for groups of two channels), includes MixVector.h there, and includes
// everything else this needs.

/** Up to this many samples of a group are worked out at a time, so that
    the stretch's white values and filter outputs stay in the first-level
    cache.
*/
constexpr int stretchSamples = 64;

// A chain of draws jumps by a small multiple of the channel count (eight
// channels at most), so its jumps come from the table of up to 64 steps.
using WhiteNoiseSource::smallJumps;

using NoiseMixer::trim;

/** A group of up to four channels, one per lane: the high-pass in one
    register of four floats, the 1/f integrators in a bank beside it.
    Lanes beyond the group's channels run on a copy of the first channel's
    states and are thrown away.

    A stretch is worked out in three passes, so that only the filters' own
    feedback is left in the per-sample chain:
     1. the white values of every lane and sample;
     2. the integrators and the high-pass, sample by sample, into a buffer;
     3. the mix, several samples of a channel at a time.
    Every lane sees the same IEEE operations in the same order as one
    channel on its own.
*/
template <int Lanes>
class ChannelGroup
{
public:
    static_assert (Lanes == 2 || Lanes == 4);
    using Bank = std::conditional_t<Lanes == 4, FourChannelBank, TwoLaneBank>;

    /** The group's channels are channels[0..numChannels); every lane's
        generator chain steps `totalChannels` draws at a time, and lane k's
        first draw is that of the state `firstStates[k]`.
    */
    ZOLI_INLINE_STEP ChannelGroup (float* const* channelsIn, int numChannelsIn, int totalChannelsIn,
                                   NoiseGenerator* generatorsIn, HighPassFilter* filtersIn,
                                   const uint64_t* firstStates) noexcept
        : channels (channelsIn), numChannels (numChannelsIn), totalChannels (totalChannelsIn),
          activeLanes ((1 << numChannelsIn) - 1), generators (generatorsIn), filters (filtersIn),
          stride (smallJumps.steps[totalChannelsIn]), chainStride (smallJumps.steps[chains * totalChannelsIn])
    {
        for (int lane = 0; lane < Lanes; ++lane)
        {
            const int source = lane < numChannels ? lane : 0;
            states[lane] = firstStates[source];
            laneGenerators[lane] = generators + source;
            laneFilters[lane] = filters + source;
        }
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
    }

private:
    // Each lane's draws are split into this many interleaved chains, so
    // that several of the generator's multiplications are in flight at once.
    static constexpr int chains = 4;

    float* const* channels;
    int numChannels, totalChannels, activeLanes;
    NoiseGenerator* generators;
    HighPassFilter* filters;
    WhiteNoiseSource::Jump stride, chainStride;

    // Array sizes, in the type the language wants them in.
    static constexpr size_t laneCount = (size_t) Lanes, stretchValues = (size_t) (stretchSamples * Lanes);

    uint64_t states[laneCount];
    // Where each lane's integrators and filter are read from: lanes beyond
    // the group's channels read the first channel's, and are never written.
    const NoiseGenerator* laneGenerators[laneCount];
    const HighPassFilter* laneFilters[laneCount];

    alignas (32) double white[stretchValues];
    alignas (32) float filtered[stretchValues];

    /** white[i × Lanes + lane] for every sample i of the stretch. */
    ZOLI_INLINE_STEP void drawWhite (int length) noexcept
    {
        int i = 0;

        if constexpr (wide)
        {
            i = drawWhiteInVectors (length);

            if (i == length)
                return;
        }

        // The states are kept modulo 2^64 here: a draw only reads bits 16
        // to 47, and those are the same modulo 2^48.
        uint64_t chain[(size_t) chains][laneCount];

        for (int lane = 0; lane < Lanes; ++lane)
        {
            chain[0][lane] = states[lane];

            for (int j = 1; j < chains; ++j)
                chain[j][lane] = stride.a * chain[j - 1][lane] + stride.c;
        }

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

    // The wide build steps the generator in vectors of four 64-bit states,
    // sixteen chains in all: every white value of 16 / Lanes samples per
    // round. Vector v holds the chains of white values 4v to 4v + 3 of a
    // round: those of sample (4v + e) / Lanes, lane (4v + e) % Lanes.
    static constexpr int vectorChains = 16 / Lanes;

    /** For every channel count: the jumps that take each lane's state to
        the first state of each of its chains, and the jump of a round.
    */
    struct VectorJumps
    {
        struct Split
        {
            alignas (32) uint64_t low[4], high[4], add[4];
        };

        struct Entry
        {
            Split start[4], round;
        };

        Entry forChannels[9];

        static constexpr void set (Split& split, int e, WhiteNoiseSource::Jump jump)
        {
            split.low[e] = jump.a & 0xffffffffu;
            split.high[e] = jump.a >> 32;
            split.add[e] = jump.c;
        }

        constexpr VectorJumps() : forChannels()
        {
            for (int channels = 1; channels <= 8; ++channels)
            {
                for (int e = 0; e < 4; ++e)
                {
                    for (int v = 0; v < 4; ++v)
                        set (forChannels[channels].start[v], e, smallJumps.steps[((4 * v + e) / Lanes) * channels]);

                    set (forChannels[channels].round, e, smallJumps.steps[vectorChains * channels]);
                }
            }
        }
    };

    static constexpr VectorJumps vectorJumps {};

    /** a s + c modulo 2^64 in each lane, from 32 x 32-bit products: the
        product of the high halves only reaches bits 64 and up.
    */
    ZOLI_INLINE_STEP static __m256i advance (__m256i s, const typename VectorJumps::Split& jump) noexcept
    {
        const __m256i multiplierLow = _mm256_load_si256 (reinterpret_cast<const __m256i*> (jump.low));
        const __m256i multiplierHigh = _mm256_load_si256 (reinterpret_cast<const __m256i*> (jump.high));
        const __m256i low = _mm256_mul_epu32 (s, multiplierLow);
        const __m256i cross = _mm256_add_epi64 (_mm256_mul_epu32 (_mm256_srli_epi64 (s, 32), multiplierLow),
                                                _mm256_mul_epu32 (s, multiplierHigh));
        return _mm256_add_epi64 (_mm256_add_epi64 (low, _mm256_slli_epi64 (cross, 32)),
                                 _mm256_load_si256 (reinterpret_cast<const __m256i*> (jump.add)));
    }

    /** Returns how many samples it did, and leaves `states` at the first
        sample it did not do.
    */
    ZOLI_INLINE_STEP int drawWhiteInVectors (int length) noexcept
    {
        if (length < vectorChains)
            return 0;

        const auto& jumps = vectorJumps.forChannels[totalChannels];

        // The lanes' states, in the order of a vector's elements. Put
        // together in registers: stores read back as one vector would wait.
        const __m128i firstTwo = _mm_insert_epi64 (_mm_cvtsi64_si128 ((long long) states[0]), (long long) states[1], 1);
        __m256i lanes;

        if constexpr (Lanes == 2)
            lanes = _mm256_broadcastsi128_si256 (firstTwo);
        else
            lanes = _mm256_inserti128_si256 (_mm256_castsi128_si256 (firstTwo),
                                             _mm_insert_epi64 (_mm_cvtsi64_si128 ((long long) states[2]), (long long) states[3], 1), 1);

        __m256i chain[4];

        for (int v = 0; v < 4; ++v)
            chain[v] = advance (lanes, jumps.start[v]);

        int i = 0;

        for (; i + vectorChains <= length; i += vectorChains)
        {
            for (int v = 0; v < 4; ++v)
            {
                storeWhite (chain[v], white + i * Lanes + 4 * v);
                chain[v] = advance (chain[v], jumps.round);
            }
        }

        // Chain 0 of each lane is in the first vector.
        alignas (32) uint64_t next[4];
        _mm256_store_si256 (reinterpret_cast<__m256i*> (next), chain[0]);

        for (int lane = 0; lane < Lanes; ++lane)
            states[lane] = next[lane] & WhiteNoiseSource::stateMask;

        return i;
    }

    /** The white values of four states' draws. */
    ZOLI_INLINE_STEP static void storeWhite (__m256i states4, double* dest) noexcept
    {
        // Bits 16 to 47 of a state, under the exponent of 2^52, make a
        // double of exactly 2^52 + the draw.
        const __m256i drawBytes = _mm256_setr_epi8 (2, 3, 4, 5, -128, -128, -128, -128, 10, 11, 12, 13, -128, -128, -128, -128,
                                                    2, 3, 4, 5, -128, -128, -128, -128, 10, 11, 12, 13, -128, -128, -128, -128);
        const __m256i exponent = _mm256_set1_epi64x (0x4330000000000000LL);
        const __m256d twoToThe52 = _mm256_set1_pd (4503599627370496.0);
        const __m256d draw = _mm256_sub_pd (_mm256_castsi256_pd (_mm256_or_si256 (_mm256_shuffle_epi8 (states4, drawBytes), exponent)), twoToThe52);

        // Rounded to float once, as a plain conversion of the draw rounds.
        const __m128 value = _mm_mul_ps (_mm256_cvtpd_ps (draw), _mm_set1_ps (1.0f / 4294967296.0f));
        _mm256_store_pd (dest, _mm256_cvtps_pd (value));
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
        const auto& f0 = *laneFilters[0];
        const auto& f1 = *laneFilters[1];
        const auto& f2 = *laneFilters[Lanes == 4 ? 2 : 0];
        const auto& f3 = *laneFilters[Lanes == 4 ? 3 : 1];

        const __m128 c0 = _mm_setr_ps (f0.c[0], f1.c[0], f2.c[0], f3.c[0]),
                     c1 = _mm_setr_ps (f0.c[1], f1.c[1], f2.c[1], f3.c[1]),
                     c2 = _mm_setr_ps (f0.c[2], f1.c[2], f2.c[2], f3.c[2]),
                     c3 = _mm_setr_ps (f0.c[3], f1.c[3], f2.c[3], f3.c[3]),
                     c4 = _mm_setr_ps (f0.c[4], f1.c[4], f2.c[4], f3.c[4]);
        __m128 s1 = _mm_setr_ps (f0.s1, f1.s1, f2.s1, f3.s1), s2 = _mm_setr_ps (f0.s2, f1.s2, f2.s2, f3.s2);

        const __m128 magnitudeMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const __m128 snapLimit = _mm_set1_ps (HighPassFilter::snapLimit);

        // Lanes whose value JUCE's filters keep: tiny values, and NaN, snap to zero.
        const auto kept = [&] (__m128 h) __attribute__((always_inline))
        {
            return _mm_cmpgt_ps (_mm_and_ps (h, magnitudeMask), snapLimit);
        };

        // One step of the high-pass, given the products of its input
        // with c0, c1 and c2.
        auto step = [&] (__m128 c0n, __m128 c1n, __m128 c2n) __attribute__((always_inline))
        {
            __m128 h = _mm_add_ps (c0n, s1);

            if constexpr (Snap)
                h = _mm_and_ps (h, kept (h));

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
                keepInRegisters (s1, s2);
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

            keepInRegisters (s1, s2);
        }

        if constexpr (! Snap)
        {
            // Checked once the stretch is done, off the filters' chain.
            __m128 allKept = _mm_castsi128_ps (_mm_set1_epi32 (-1));
            const int count = length * Lanes;
            int k = 0;

            if constexpr (wide)
                k = checkEights (count, allKept);

            for (; k + 4 <= count; k += 4)
                allKept = _mm_and_ps (allKept, kept (_mm_load_ps (filtered + k)));

            // The last sample of two lanes fills half a vector.
            if (k < count)
                allKept = _mm_and_ps (allKept, kept (_mm_loadl_pi (_mm_set1_ps (1.0f), reinterpret_cast<const __m64*> (filtered + k))));

            // With two lanes a vector holds two samples.
            const int active = Lanes == 4 ? activeLanes : activeLanes | (activeLanes << 2);

            if ((_mm_movemask_ps (allKept) & active) != active)
                return false;
        }

        bank.store (generators, numChannels);

        alignas (16) float memories[2][4];
        _mm_store_ps (memories[0], s1);
        _mm_store_ps (memories[1], s2);

        for (int lane = 0; lane < Lanes && lane < numChannels; ++lane)
        {
            filters[lane].s1 = memories[0][lane];
            filters[lane].s2 = memories[1][lane];
        }

        return true;
    }

    /** (((h × o) × trim + x) × u) × w + (1 − w) × x for every channel of
        the group, eight samples of a channel at a time in the wide build,
        four in the baseline, and one by one for what is left.
    */
    template <bool SteadyGains>
    ZOLI_INLINE_STEP void mix (int start, int length, const MixGains& gains) const noexcept
    {
        // Steady gains are only ever read from the first sample of the call.
        const int offset = SteadyGains ? 0 : start;
        const float* o = gains.noiseLevel + offset;
        const float* u = gains.master + offset;
        const float* w = gains.enable + offset;

        // Read once: the compiler cannot tell that the samples written
        // are none of these.
        float* lanes[laneCount];
        const int count = numChannels;

        for (int lane = 0; lane < Lanes; ++lane)
            lanes[lane] = lane < count ? channels[lane] + start : nullptr;

        int i = 0;

        if constexpr (wide)
            i = mixVectors<8, SteadyGains> (lanes, count, i, length, o, u, w);

        i = mixVectors<4, SteadyGains> (lanes, count, i, length, o, u, w);

        for (; i < length; ++i)
        {
            const int g = SteadyGains ? 0 : i;

            for (int lane = 0; lane < Lanes && lane < count; ++lane)
            {
                const float h = filtered[i * Lanes + lane], x = NoiseMixer::inputValue (lanes[lane][i]);
                lanes[lane][i] = (((h * o[g]) * trim + x) * u[g]) * w[g] + (1.0f - w[g]) * x;
            }
        }
    }

    /** The same as mix() from sample i on, `Width` samples of a channel at
        a time; returns where it stopped.
    */
    template <int Width, bool SteadyGains>
    ZOLI_INLINE_STEP int mixVectors (float* const* lanes, int count, int i, int length,
                                     const float* o, const float* u, const float* w) const noexcept
    {
        using Vector = MixVector<Width>;
        using V = typename Vector::V;

        const V one = Vector::set (1.0f), trimValue = Vector::set (trim);
        V level = Vector::set (o[0]), master = Vector::set (u[0]), enable = Vector::set (w[0]);
        V dryGain = Vector::subtract (one, enable);

        for (; i + Width <= length; i += Width)
        {
            if constexpr (! SteadyGains)
            {
                level = Vector::load (o + i);
                master = Vector::load (u + i);
                enable = Vector::load (w + i);
                dryGain = Vector::subtract (one, enable);
            }

            V h[4];
            Vector::template perLane<Lanes> (filtered + i * Lanes, h);

            for (int lane = 0; lane < Lanes && lane < count; ++lane)
            {
                float* samples = lanes[lane] + i;
                const V x = Vector::inputValue (Vector::load (samples));
                V wet = Vector::multiply (Vector::multiply (h[lane], level), trimValue);
                wet = Vector::multiply (Vector::add (wet, x), master);
                Vector::store (samples, Vector::add (Vector::multiply (wet, enable), Vector::multiply (dryGain, x)));
            }
        }

        return i;
    }

    /** Whether the first filtered values, eight at a time, would be kept
        by a snap: clears, in `allKept`, the lanes of any that would not.
        Returns how many values it looked at.
    */
    ZOLI_INLINE_STEP int checkEights (int count, __m128& allKept) const noexcept
    {
        const __m256 magnitudeMask = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const __m256 snapLimit = _mm256_set1_ps (HighPassFilter::snapLimit);
        __m256 kept = _mm256_castsi256_ps (_mm256_set1_epi32 (-1));
        int k = 0;

        for (; k + 8 <= count; k += 8)
            kept = _mm256_and_ps (kept, _mm256_cmp_ps (_mm256_and_ps (_mm256_load_ps (filtered + k), magnitudeMask), snapLimit, _CMP_GT_OQ));

        // Both halves hold the same lanes.
        allKept = _mm_and_ps (allKept, _mm_and_ps (_mm256_castps256_ps128 (kept), _mm256_extractf128_ps (kept, 1)));
        return k;
    }

    /** Asks for the high-pass memories to be in registers at this point of
        the loop. They are its one chain of dependent steps, and a round
        trip through memory would add to every step; with more values live
        than there are registers the compiler sometimes chooses to put them
        there.
    */
    ZOLI_INLINE_STEP static void keepInRegisters (__m128& a, __m128& b) noexcept
    {
        asm ("" : "+x" (a), "+x" (b));
    }
};

template <int Lanes>
ZOLI_INLINE_STEP void processGroup (float* const* channels, int numChannels, int totalChannels, int numSamples,
                                    NoiseGenerator* generators, HighPassFilter* filters,
                                    const uint64_t* firstStates, const MixGains& gains) noexcept
{
    ChannelGroup<Lanes> group (channels, numChannels, totalChannels, generators, filters, firstStates);

    if (gains.steady)
        group.template process<true> (numSamples, gains);
    else
        group.template process<false> (numSamples, gains);
}

/** Splits the channels into groups of four, then two (or one). */
inline void processGroups (float* const* channels, int numChannels, int numSamples,
                           NoiseGenerator* generators, HighPassFilter* filters,
                           const uint64_t* firstStates, const MixGains& gains) noexcept
{
    int channel = 0;

    // Three channels go in a group of four rather than a pair and a single.
    for (; numChannels - channel >= 3; channel += 4)
        processGroup<4> (channels + channel, numChannels - channel < 4 ? numChannels - channel : 4, numChannels, numSamples,
                         generators + channel, filters + channel, firstStates + channel, gains);

    if (channel < numChannels)
        processGroup<2> (channels + channel, numChannels - channel, numChannels, numSamples,
                         generators + channel, filters + channel, firstStates + channel, gains);
}
