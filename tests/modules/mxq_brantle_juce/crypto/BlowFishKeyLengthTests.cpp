#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <utility>
#include <vector>

namespace
{
    using mxq::BlowFishExtended;

    std::vector<juce::uint8> keyOf (int size)
    {
        std::vector<juce::uint8> key ((size_t) size);
        juce::Random random (size);

        for (auto& b : key)
            b = (juce::uint8) random.nextInt (256);

        return key;
    }

    std::pair<juce::uint32, juce::uint32> encrypted (const juce::BlowFish& cipher)
    {
        juce::uint32 l = 0x01234567, r = 0x89abcdef;
        cipher.encrypt (l, r);
        return { l, r };
    }

    // juce::BlowFish reads at most 72 bytes of a key: a key that long or
    // shorter goes to it as it is.
    TEST (BlowFishKeyLength, UpTo72BytesTheKeyIsJucesAsItIs)
    {
        for (const int size : { 1, 24, 48, 71, 72 })
        {
            SCOPED_TRACE (size);
            const auto key = keyOf (size);
            EXPECT_EQ (encrypted (BlowFishExtended (key.data(), size)), encrypted (juce::BlowFish (key.data(), size)));
        }
    }

    // A longer key, as a key file of more than 48 bytes gives, is folded into
    // 72 bytes: every byte of it changes the cipher, not only the first 72.
    TEST (BlowFishKeyLength, LongerKeysAreFoldedSoThatEveryByteCounts)
    {
        for (const int size : { 73, 100, 144, 4096 + 24 })
        {
            SCOPED_TRACE (size);
            const auto key = keyOf (size);
            const auto whole = encrypted (BlowFishExtended (key.data(), size));

            std::vector<juce::uint8> folded (72);

            for (int i = 0; i < size; ++i)
                folded[(size_t) (i % 72)] ^= key[(size_t) i];

            EXPECT_EQ (whole, encrypted (juce::BlowFish (folded.data(), 72)));

            for (int i = 0; i < size; i += (size > 200 ? 37 : 1))
            {
                auto changed = key;
                changed[(size_t) i] ^= 0x40;
                EXPECT_NE (encrypted (BlowFishExtended (changed.data(), size)), whole) << "byte " << i;
            }

            auto last = key;
            last.back() ^= 1;
            EXPECT_NE (encrypted (BlowFishExtended (last.data(), size)), whole);
        }
    }
}
