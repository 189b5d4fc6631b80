/*
 * Checks mxq::BlowFishExtended against juce::BlowFish and fixed cipher texts, then tests its
 * string and ValueTree round trips and the mxq::TreeDataCheck parser, which vets decrypted tree
 * bytes before JUCE reads them. Encryption pads every input to the next multiple of 8 bytes,
 * adding a whole extra block when the size already is one. Decryption checks and strips that
 * padding. The failure cases expect a generic error message and the caller's output argument left
 * as it was. Parameterised suites keep their cases as table rows, and PrintTo overloads name a row
 * in gtest's output.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    using mxq::BlowFishExtended;

    // Every test here uses this fixed 16-byte key. otherKey holds the same bytes reversed, so a
    // cipher text made with it must fail to decrypt under key.
    const juce::uint8 key[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    const juce::uint8 otherKey[16] = { 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 };

    // Byte i is i * 7 + 1 truncated to a char, so a size of 9 gives 1, 8, 15, and so on up to 57.
    // Two calls with the same size give equal blocks, which lets a test compare against a fresh
    // copy.
    juce::MemoryBlock counting (size_t size)
    {
        juce::MemoryBlock block (size);

        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (i * 7 + 1);

        return block;
    }

    //==============================================================================
    class CipherSizes : public ::testing::TestWithParam<size_t> {};

    // For each size the padded length is (size / 8 + 1) * 8. Sizes 0 and 7 give 8, 8 and 9 give
    // 16, and 16 gives 24, because a full block of padding is added when the size is already a
    // multiple of 8.
    TEST_P (CipherSizes, PadToTheNextBlockAndMatchJuceBlowFish)
    {
        const auto size = GetParam();
        const BlowFishExtended cipher (key, (int) sizeof (key));

        auto ours = counting (size);
        cipher.encryptData (ours);
        EXPECT_EQ (ours.getSize(), (size / 8 + 1) * 8);

        auto reference = counting (size);
        // juce::BlowFish encrypts the reference block in place. Matching it byte for byte pins the
        // padding format as well as the cipher.
        juce::BlowFish (key, (int) sizeof (key)).encrypt (reference);
        EXPECT_EQ (ours, reference);

        // Decryption must accept its own output and restore the exact original bytes, with the
        // padding stripped.
        EXPECT_TRUE (cipher.decryptData (ours).wasOk());
        EXPECT_EQ (ours, counting (size));
    }

    INSTANTIATE_TEST_SUITE_P (BlowFishExtended, CipherSizes, ::testing::Values<size_t> (0, 7, 8, 9, 16));

    //==============================================================================
    // Cipher texts from a separate Blowfish implementation, the block's two
    // words stored little-endian. The all-zero row's first block is the
    // cipher's published all-zero vector 4ef99745 6198dd78.
    struct KnownAnswerRow
    {
        const char* key;
        // Byte counts are given explicitly because the all-zero row's key and plain text contain
        // zero bytes, which a length taken from the string would stop at. The empty plain text has
        // a count of 0.
        size_t keyBytes;
        const char* plain;
        size_t plainBytes;
        const char* cipherHex;
    };

    // gtest calls this overload to print a row in failure output; the hex text identifies the row.
    void PrintTo (const KnownAnswerRow& row, std::ostream* os)   { *os << row.cipherHex; }

    class KnownAnswers : public ::testing::TestWithParam<KnownAnswerRow> {};

    TEST_P (KnownAnswers, GiveTheirCipherTextAndBack)
    {
        const auto& row = GetParam();
        const BlowFishExtended cipher (row.key, (int) row.keyBytes);
        const juce::MemoryBlock plain (row.plain, row.plainBytes);

        auto data = plain;
        cipher.encryptData (data);
        // With a group size of 0 the hex string has no separators, so it compares directly with
        // the row's text. The empty plain text still yields one full padding block, which is 16
        // hex digits.
        EXPECT_EQ (juce::String::toHexString (data.getData(), (int) data.getSize(), 0), row.cipherHex);

        EXPECT_TRUE (cipher.decryptData (data).wasOk());
        EXPECT_EQ (data, plain);
    }

    // Rows are named row0, row1 and so on by index, because the row contents are not valid test
    // names.
    INSTANTIATE_TEST_SUITE_P (BlowFishExtended, KnownAnswers, ::testing::Values (
        KnownAnswerRow { "KEY0123456", 10, "", 0, "bfade4cd92091d3c" },
        KnownAnswerRow { "KEY0123456", 10, "abcdefghi", 9, "7bb569d5ddbd13e95ca116d5863103fd" },
        KnownAnswerRow { "\0\0\0\0\0\0\0\0", 8, "\0\0\0\0\0\0\0\0", 8, "4597f94e78dd9861b2acd4b0e3eba58a" }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    struct DecryptFailureRow
    {
        const char* name;
        // This is a factory rather than a block, so each row's data is built inside the test; the
        // last row needs a cipher to make its bytes.
        juce::MemoryBlock (*data)();
        const char* message;
        // False where decryption may already have altered the bytes in place before the failure
        // was found, so the test skips the unchanged-data check for that row.
        bool leftUntouched;
    };

    void PrintTo (const DecryptFailureRow& row, std::ostream* os)   { *os << row.name; }

    class DecryptFailures : public ::testing::TestWithParam<DecryptFailureRow> {};

    TEST_P (DecryptFailures, FailWithTheirMessage)
    {
        const auto& row = GetParam();
        const BlowFishExtended cipher (key, (int) sizeof (key));
        auto data = row.data();
        // This copy is taken before decrypting and is compared later for the rows that must leave
        // the input as it was.
        const auto before = data;

        // The output string is preset so the test can see that a failure does not overwrite it.
        juce::String text ("unchanged");
        const auto result = cipher.decryptString (data, text);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), row.message);
        EXPECT_EQ (text, "unchanged");

        if (row.leftUntouched)
        {
            EXPECT_EQ (data, before);
        }
    }

    // Twelve bytes are not a whole number of 8-byte blocks and get their own message. An empty
    // block fails like the empty Padding row below. Bytes from another key give the same message
    // as corrupt data, so the two cannot be told apart.
    INSTANTIATE_TEST_SUITE_P (BlowFishExtended, DecryptFailures, ::testing::Values (
        DecryptFailureRow { "12 bytes", [] { return counting (12); }, "Invalid input data", true },
        DecryptFailureRow { "empty",    [] { return juce::MemoryBlock(); }, "Corrupt data or key", true },
        DecryptFailureRow { "another key",
                            [] { return BlowFishExtended (otherKey, (int) sizeof (otherKey)).encryptString ("a secret of some length"); },
                            "Corrupt data or key", false }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    TEST (BlowFishExtended, StringsRoundTripThroughUtf8)
    {
        const BlowFishExtended cipher (key, (int) sizeof (key));

        // The samples are an empty string, ASCII text, and text with two-, three- and four-byte
        // UTF-8 sequences, so the round trip must keep every character intact.
        for (const auto& sample : { juce::String(), juce::String ("plain"),
                                    juce::String (juce::CharPointer_UTF8 ("gr\xc3\xbc\xc3\x9f dich, \xe2\x82\xac 5, \xf0\x9f\x8e\xb5")) })
        {
            auto data = cipher.encryptString (sample);
            // The padded size is based on the UTF-8 byte count, not the character count. The empty
            // string gives 8 bytes, and "plain" (5 bytes) also gives 8.
            EXPECT_EQ (data.getSize(), (sample.getNumBytesAsUTF8() / 8 + 1) * 8);

            juce::String out;
            EXPECT_TRUE (cipher.decryptString (data, out).wasOk());
            EXPECT_EQ (out, sample);
        }
    }

    TEST (BlowFishExtended, TreeWithOnlyATypeRoundTrips)
    {
        const BlowFishExtended cipher (key, (int) sizeof (key));
        // A tree with a type but no properties or children is the smallest tree the encoder
        // writes.
        auto data = cipher.encryptTree (juce::ValueTree ("tree"));

        juce::ValueTree out;
        EXPECT_TRUE (cipher.decryptTree (data, out).wasOk());
        EXPECT_TRUE (out.hasType ("tree"));
        EXPECT_EQ (out.getNumProperties(), 0);
        EXPECT_EQ (out.getNumChildren(), 0);
    }

    TEST (BlowFishExtended, TreeWithEveryKindOfValueRoundTrips)
    {
        const BlowFishExtended cipher (key, (int) sizeof (key));
        juce::ValueTree tree ("root");
        // There is one property per var kind: int, 64-bit int, bool, double, text with a two-byte
        // UTF-8 character, binary block and nested array. A child with its own property is added
        // too, so all these forms pass through the checker and JUCE's reader.
        tree.setProperty ("int", 42, nullptr);
        tree.setProperty ("big", (juce::int64) 1 << 40, nullptr);
        tree.setProperty ("yes", true, nullptr);
        tree.setProperty ("real", 0.25, nullptr);
        tree.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("h\xc3\xa9llo")), nullptr);
        tree.setProperty ("blob", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
        tree.setProperty ("list", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
        tree.appendChild (juce::ValueTree ("child").setProperty ("k", "v", nullptr), nullptr);

        auto data = cipher.encryptTree (tree);
        juce::ValueTree out;
        // ASSERT stops the test here on failure, so the comparison below never runs on a tree left
        // empty.
        ASSERT_TRUE (cipher.decryptTree (data, out).wasOk());
        // isEquivalentTo compares type, properties and children recursively.
        EXPECT_TRUE (out.isEquivalentTo (tree));
    }

    TEST (BlowFishExtended, EqualPlainBlocksGiveEqualCipherBlocks)
    {
        const BlowFishExtended cipher (key, (int) sizeof (key));
        juce::MemoryBlock data ("ABCDEFGHABCDEFGH", 16);
        cipher.encryptData (data);
        ASSERT_EQ (data.getSize(), 24u);
        // Each 8-byte block is enciphered on its own, with no chaining, so the two equal plain
        // halves yield equal first and second cipher blocks. The third block of the 24 holds only
        // padding.
        EXPECT_EQ (std::memcmp (data.getData(), static_cast<const char*> (data.getData()) + 8, 8), 0);
    }

    // Bytes that survive the padding check but declare far more than they
    // hold: JUCE's reader would spin on them for seconds.
    TEST (BlowFishExtended, GarbageTreeFailsAtOnce)
    {
        const BlowFishExtended cipher (key, (int) sizeof (key));
        const juce::uint8 garbage[] = { 't', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0 };
        juce::MemoryBlock data (garbage, sizeof (garbage));
        // The data goes through encryptData, so the padding is valid and only the tree check can
        // reject it.
        cipher.encryptData (data);

        // The preset type shows that a failed decrypt leaves the caller's tree as it was.
        juce::ValueTree out ("unchanged");
        const auto result = cipher.decryptTree (data, out);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "Corrupt data or key");
        EXPECT_TRUE (out.hasType ("unchanged"));
    }

    //==============================================================================
    struct PaddingRow
    {
        std::vector<int> bytes;
        bool accepted;
        size_t sizeAfter;
    };

    class Padding : public ::testing::TestWithParam<PaddingRow> {};

    TEST_P (Padding, IsCheckedAndStripped)
    {
        const auto& row = GetParam();
        juce::MemoryBlock block;

        for (auto b : row.bytes)
            block.append (&b, 1);

        // removePadding reads the last byte n and accepts only when the last n bytes all equal n;
        // it then shrinks the block by n. On failure the size stays as it was.
        EXPECT_EQ (BlowFishExtended::removePadding (block), row.accepted);
        EXPECT_EQ (block.getSize(), row.sizeAfter);
    }

    // Traced: { 7, 1 } ends in 1 and loses one byte, and { 2, 2 } loses both. { 3, 3 } asks for
    // three bytes when only two exist and is refused. { 9, 2, 3 } asks for three bytes, but two of
    // them are not 3.
    INSTANTIATE_TEST_SUITE_P (BlowFishExtended, Padding, ::testing::Values (
        PaddingRow { {}, false, 0 },
        PaddingRow { { 7, 1 }, true, 1 },
        PaddingRow { { 2, 2 }, true, 0 },
        PaddingRow { { 3, 3 }, false, 2 },
        PaddingRow { { 9, 2, 3 }, false, 3 },
        PaddingRow { { 5, 0 }, true, 2 },                     // a last byte of 0 strips nothing
        PaddingRow { { 9, 9, 9, 9, 9, 9, 9, 9, 9 }, true, 0 },  // above 8, but consistent
        PaddingRow { { 8, 8, 8, 8, 8, 8, 8, 8 }, true, 0 }));

    TEST (BlowFishExtended, AddPaddingAndAppendUtf8)
    {
        juce::MemoryBlock block;
        BlowFishExtended::appendUtf8 (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), block);
        // é is two UTF-8 bytes and t is one, so the string appends 5 bytes.
        EXPECT_EQ (block.getSize(), 5u);

        // Padding fills up to the next multiple of 8 with bytes holding the count added: 8 − 5 = 3
        // bytes, each of value 3.
        BlowFishExtended::addPadding (block);
        ASSERT_EQ (block.getSize(), 8u);

        for (int i = 5; i < 8; ++i)
            EXPECT_EQ (block[i], 3);
    }

    //==============================================================================
    struct TreeDataRow
    {
        const char* name;
        std::vector<int> bytes;
        bool wellFormed;
    };

    void PrintTo (const TreeDataRow& row, std::ostream* os)   { *os << row.name; }

    class TreeData : public ::testing::TestWithParam<TreeDataRow> {};

    // isWellFormed takes a raw pointer and a length and answers without building a tree; each
    // row's name states the case it covers.
    TEST_P (TreeData, IsCheckedBeforeJuceReadsIt)
    {
        // The table holds values as ints so that entries like 0xff can be written plainly; they
        // are narrowed to bytes here.
        std::vector<juce::uint8> bytes (GetParam().bytes.begin(), GetParam().bytes.end());
        EXPECT_EQ (mxq::TreeDataCheck::isWellFormed (bytes.data(), bytes.size()), GetParam().wellFormed);
    }

    INSTANTIATE_TEST_SUITE_P (BlowFishExtended, TreeData, ::testing::Values (
        TreeDataRow { "type only",                 { 't', 0, 0, 0 }, true },
        TreeDataRow { "no type: the reader stops", { 0 }, true },
        TreeDataRow { "two billion properties",    { 't', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0 }, false },
        TreeDataRow { "negative count",            { 't', 0, 0x81, 1, 0 }, false },
        TreeDataRow { "count of five bytes",       { 't', 0, 5, 1, 0, 0, 0, 0, 0 }, false },
        TreeDataRow { "type without terminator",   { 't', 'y' }, false },
        TreeDataRow { "int property",              { 't', 0, 1, 1, 'k', 0, 1, 5, 1, 42, 0, 0, 0, 0 }, true },
        TreeDataRow { "int cut short",             { 't', 0, 1, 1, 'k', 0, 1, 5, 1, 42, 0 }, false },
        TreeDataRow { "empty property name",       { 't', 0, 1, 1, 0, 1, 5, 1, 42, 0, 0, 0, 0 }, false },
        TreeDataRow { "string with terminator",    { 't', 0, 1, 1, 'k', 0, 1, 3, 5, 'a', 0, 0 }, true },
        TreeDataRow { "string without terminator", { 't', 0, 1, 1, 'k', 0, 1, 3, 5, 'a', 0xc3, 0 }, false },
        TreeDataRow { "value longer than the data",{ 't', 0, 1, 1, 'k', 0, 1, 0x7f, 8, 0 }, false },
        TreeDataRow { "a million children",       { 't', 0, 0, 3, 0x40, 0x42, 0x0f }, false },
        TreeDataRow { "type of bad UTF-8",         { 0x10, 0xff, ':', 0x80, 't', 0xff, 0, 0, 0 }, false },
        TreeDataRow { "string of bad UTF-8",       { 't', 0, 1, 1, 'k', 0, 1, 3, 5, 0x80, 0, 0 }, false },
        TreeDataRow { "overlong UTF-8 in a name",  { 't', 0, 1, 1, 0xc0, 0x9a, 0, 1, 2, 2, 0 }, false },
        // JUCE writes a lone surrogate, and the characters that UTF-16 text
        // with stray surrogates becomes, like any others, and reads them back.
        TreeDataRow { "surrogate in a type",       { 0xed, 0xa0, 0x80, 0, 0, 0 }, true },
        TreeDataRow { "surrogate in a string",     { 't', 0, 1, 1, 'k', 0, 1, 5, 5, 0xed, 0xb0, 0x80, 0, 0 }, true },
        TreeDataRow { "beyond Unicode, as JUCE writes it", { 0xf8, 0x8f, 0xbf, 0xbf, 0, 0, 0 }, true },
        TreeDataRow { "overlong four-byte form",   { 0xf0, 0x8f, 0xbf, 0xbf, 0, 0, 0 }, false },
        TreeDataRow { "four bytes cut short",      { 0xf8, 0x8f, 0xbf, 0, 0, 0 }, false },
        TreeDataRow { "four-byte UTF-8 type",      { 0xf0, 0x9f, 0x8e, 0xb5, 0, 0, 0 }, true },
        TreeDataRow { "one child",                 { 't', 0, 0, 1, 1, 'c', 0, 0, 0 }, true },
        TreeDataRow { "two names",                 { 't', 0, 1, 2, 'a', 0, 1, 1, 8, 'b', 0, 1, 1, 8, 0 }, true },
        // JUCE's reader compares a repeated name's values: memcmp on null.
        TreeDataRow { "a name twice, empty blocks",{ 't', 0, 1, 2, 'a', 0, 1, 1, 8, 'a', 0, 1, 1, 8, 0 }, false },
        TreeDataRow { "a name twice in a child",   { 't', 0, 0, 1, 1, 'c', 0, 1, 2, 'a', 0, 0, 'a', 0, 0, 0 }, false }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    //==============================================================================
    juce::MemoryBlock written (const juce::ValueTree& tree)
    {
        // JUCE's own writer produces the bytes, so these rows test the checker against real
        // serialized output rather than hand-built bytes.
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    // Builds a tree of type rec with property a set before b. The order matters, as the
    // names-swapped row is refused.
    juce::ValueTree record (const juce::var& first, const juce::var& second)
    {
        return juce::ValueTree ("rec").setProperty ("a", first, nullptr).setProperty ("b", second, nullptr);
    }

    struct StringRecordRow
    {
        const char* name;
        juce::MemoryBlock (*bytes)();
        bool accepted;
    };

    void PrintTo (const StringRecordRow& row, std::ostream* os)   { *os << row.name; }

    class StringRecords : public ::testing::TestWithParam<StringRecordRow> {};

    TEST_P (StringRecords, AcceptOnlyTheirShape)
    {
        const auto bytes = GetParam().bytes();
        // isStringRecord accepts only the given type, holding exactly the listed names in that
        // order, each with a string value, with no children and no bytes after the tree. An empty
        // string value still passes, and so does text with a lone surrogate or a character past
        // Unicode.
        EXPECT_EQ (mxq::TreeDataCheck::isStringRecord (bytes.getData(), bytes.getSize(), "rec", { "a", "b" }), GetParam().accepted);
    }

    INSTANTIATE_TEST_SUITE_P (TreeDataCheck, StringRecords, ::testing::Values (
        StringRecordRow { "as written",          [] { return written (record ("x", juce::String())); }, true },
        StringRecordRow { "odd text",            [] { return written (record (juce::String::charToString (0xd800), juce::String::charToString (0x20ffff))); }, true },
        StringRecordRow { "other type",          [] { return written (juce::ValueTree ("rex").setProperty ("a", "x", nullptr).setProperty ("b", "y", nullptr)); }, false },
        StringRecordRow { "names swapped",       [] { return written (juce::ValueTree ("rec").setProperty ("b", "x", nullptr).setProperty ("a", "y", nullptr)); }, false },
        StringRecordRow { "one missing",         [] { return written (juce::ValueTree ("rec").setProperty ("a", "x", nullptr)); }, false },
        StringRecordRow { "one more",            [] { return written (record ("x", "y").setProperty ("c", "z", nullptr)); }, false },
        StringRecordRow { "a number",            [] { return written (record ("x", std::numeric_limits<double>::quiet_NaN())); }, false },
        StringRecordRow { "a block",             [] { return written (record ("x", juce::var (juce::MemoryBlock()))); }, false },
        StringRecordRow { "nothing",             [] { return written (record ("x", juce::var())); }, false },
        StringRecordRow { "a child",             [] { auto t = record ("x", "y"); t.appendChild (juce::ValueTree ("c"), nullptr); return written (t); }, false },
        StringRecordRow { "a byte after it",     [] { auto b = written (record ("x", "y")); b.append ("", 1); return b; }, false },
        StringRecordRow { "cut short",           [] { auto b = written (record ("x", "y")); b.setSize (b.getSize() - 1); return b; }, false },
        StringRecordRow { "empty",               [] { return juce::MemoryBlock(); }, false }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    TEST (BlowFishExtended, DecryptTreeReadsOnlyWhatItsCheckAccepts)
    {
        const BlowFishExtended cipher (key, (int) sizeof (key));
        // The predicate runs on the decrypted bytes, and decryptTree reads the tree only if the
        // predicate returns true.
        const auto isRecord = [] (const void* d, size_t n) { return mxq::TreeDataCheck::isStringRecord (d, n, "rec", { "a", "b" }); };

        auto good = cipher.encryptTree (record ("x", "y"));
        juce::ValueTree out;
        ASSERT_TRUE (cipher.decryptTree (good, out, isRecord).wasOk());
        EXPECT_EQ (out["b"], juce::var ("y"));

        auto other = cipher.encryptTree (record ("x", 1.5));
        out = juce::ValueTree ("unchanged");
        const auto result = cipher.decryptTree (other, out, isRecord);
        // A refused shape gets the same message as bad padding, and out keeps its preset type.
        EXPECT_EQ (result.getErrorMessage(), "Corrupt data or key");
        EXPECT_TRUE (out.hasType ("unchanged"));
    }

    TEST (BlowFishExtended, DeepNestingIsRefused)
    {
        juce::ValueTree root ("n"), node = root;

        // maxDepth + 5 nested children take the tree past the checker's depth limit, so the stream
        // must be refused even though JUCE wrote it.
        for (int i = 0; i < mxq::TreeDataCheck::maxDepth + 5; ++i)
        {
            juce::ValueTree child ("n");
            node.appendChild (child, nullptr);
            node = child;
        }

        juce::MemoryOutputStream out;
        root.writeToStream (out);
        EXPECT_FALSE (mxq::TreeDataCheck::isWellFormed (out.getData(), out.getDataSize()));
    }
}
