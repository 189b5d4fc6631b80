#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <iterator>
#include <limits>

/** Trees made from fuzz input, for a writer to write and its reader to read
    back: names that XML can carry and names it cannot, values of every kind
    with awkward characters, now and then one longer or deeper than the
    reader takes.
*/
namespace FuzzTree
{
    inline juce::String makeText (FuzzedDataProvider& in, int maxPieces)
    {
        static const char* const pieces[] = {
            "a", "Z", "0", "9", "_", "-", ".", ":", " ", "\t", "\r\n", "\"", "'", "<", ">", "&", "=", "/", "?",
            "!", "#", ";", "base64:", "&amp;", "&#", "]]>", "--", "<!--", "<?xml", "\xc3\xa9", "\xe4\xb8\xad",
            "\xf0\x9f\x8e\xb5", "\xef\xbf\xbf", "\xef\xbb\xbf", "\x01", "\x1f", "\x7f", "\xc2\x85"
        };

        juce::String text;
        const auto count = in.ConsumeIntegralInRange (0, maxPieces);

        for (int i = 0; i < count && in.remaining_bytes() > 0; ++i)
            text += juce::String (juce::CharPointer_UTF8 (pieces[in.ConsumeIntegralInRange<size_t> (0, std::size (pieces) - 1)]));

        return text;
    }

    /** Text of 1 to 32 KiB. Crossing a reader's size limit takes more, which
        under the sanitizers costs as much as thousands of small trees: the
        unit tests of each reader and writer cross theirs.
    */
    inline juce::String makeLongText (FuzzedDataProvider& in)
    {
        auto piece = makeText (in, 4);

        if (piece.isEmpty())
            piece = "x";

        const auto wanted = in.ConsumeIntegralInRange<size_t> (1 << 10, 1 << 15);
        return juce::String::repeatedString (piece, (int) (wanted / piece.getNumBytesAsUTF8()) + 1);
    }

    /** Mostly plain names, as a tree's types and keys are; sometimes the
        reserved ones a preset has, or anything at all.
    */
    inline juce::Identifier makeName (FuzzedDataProvider& in)
    {
        static const char* const names[] = { "state", "PARAM", "value", "id", "x", "1st", "a.b-c:d", "__metadata",
                                             "__ident", "name", "type_tag", "base64:blob" };

        if (in.ConsumeBool())
            return names[in.ConsumeIntegralInRange<size_t> (0, std::size (names) - 1)];

        const auto text = makeText (in, 4);
        return text.isEmpty() ? juce::Identifier ("k") : juce::Identifier (text);
    }

    inline juce::var makeValue (FuzzedDataProvider& in)
    {
        switch (in.ConsumeIntegralInRange (0, 9))
        {
            case 0:  return {};
            case 1:  return in.ConsumeIntegral<int>();
            case 2:  return (juce::int64) in.ConsumeIntegral<int64_t>();
            case 3:  return in.ConsumeFloatingPoint<double>();
            case 4:  return in.ConsumeBool() ? std::numeric_limits<double>::infinity()
                                             : -std::numeric_limits<double>::infinity();
            case 5:  return in.ConsumeBool();
            case 6:
            {
                const auto bytes = in.ConsumeBytes<char> (in.ConsumeIntegralInRange<size_t> (0, 64));
                return juce::MemoryBlock (bytes.data(), bytes.size());
            }
            case 7:  return juce::MemoryBlock();
            // JUCE's text for a NaN is undefined behaviour (an int
            // conversion): the writers must refuse it before they write.
            case 8:  return std::numeric_limits<double>::quiet_NaN();
            default: return makeText (in, 32);
        }
    }

    /** Sets a property without JUCE comparing it with a value already there:
        it compares two empty binary values by handing memcmp null pointers.
    */
    inline void setProperty (juce::ValueTree& tree, const juce::Identifier& name, const juce::var& value)
    {
        tree.removeProperty (name, nullptr);
        tree.setProperty (name, value, nullptr);
    }

    inline void addProperties (FuzzedDataProvider& in, juce::ValueTree& tree)
    {
        const auto count = in.ConsumeIntegralInRange (0, 6);

        for (int i = 0; i < count && in.remaining_bytes() > 0; ++i)
            setProperty (tree, makeName (in), makeValue (in));
    }

    /** A tree whose longest branch is up to maxDepth elements deep, with a
        few leaves along it, and now and then one long value.
    */
    inline juce::ValueTree make (FuzzedDataProvider& in, int maxDepth)
    {
        juce::ValueTree root (makeName (in));
        addProperties (in, root);

        if (in.ConsumeIntegral<uint8_t>() == 0xff)
            setProperty (root, makeName (in), makeLongText (in));

        // Mostly shallow: JUCE's trees take time quadratic in their depth
        // to build and to free.
        const auto depth = in.ConsumeBool() ? in.ConsumeIntegralInRange (1, juce::jmin (4, maxDepth))
                                            : in.ConsumeIntegralInRange (1, maxDepth);
        auto inner = root;

        for (int level = 1; level < depth; ++level)
        {
            for (int leaves = in.ConsumeIntegralInRange (0, 2); leaves > 0; --leaves)
            {
                juce::ValueTree leaf (makeName (in));
                addProperties (in, leaf);
                inner.appendChild (leaf, nullptr);
            }

            juce::ValueTree child (makeName (in));
            addProperties (in, child);
            inner.appendChild (child, nullptr);
            inner = child;
        }

        return root;
    }
}
