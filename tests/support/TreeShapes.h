#pragma once

// Trees of the shapes the XML writers' and readers' limits are tried with.

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace mxq::test
{

/** A root of the given type holding a chain of "level" children, one inside
    the other, so that the whole tree is `levels` deep.
*/
inline juce::ValueTree nestedTree (const juce::Identifier& rootType, int levels)
{
    juce::ValueTree root (rootType);
    auto inner = root;

    for (int i = 1; i < levels; ++i)
    {
        juce::ValueTree child ("level");
        inner.appendChild (child, nullptr);
        inner = child;
    }

    return root;
}

inline juce::ValueTree treeWithProperty (const juce::Identifier& rootType, const juce::Identifier& name, const juce::var& value)
{
    juce::ValueTree tree (rootType);
    tree.setProperty (name, value, nullptr);
    return tree;
}

} // namespace mxq::test


namespace mxq::test
{

/** A random tree of the kinds of values options and presets hold: numbers
    of each kind (infinities included), booleans, void, binary data and text
    with every awkward character (XML's specials, control characters, line
    ends, characters beyond ASCII and beyond the basic plane), plain XML
    names, up to maxDepth levels; now and then a value long enough to carry
    an element's attributes over several lines. No NaN, list or object.
*/
inline juce::ValueTree randomTree (juce::Random& random, int maxDepth)
{
    static const char* const names[] = { "state", "PARAM", "value", "id", "x", "1st", "a.b-c:d", "_u", "name",
                                         "colour", "base64:b", "z" };
    static const char* const pieces[] = { "a", "Z", "0", " ", "\t", "\r", "\n", "\"", "'", "<", ">", "&", "=", "/",
                                          "`", "^", "\x01", "\x1f", "\x7f", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x8e\xb5",
                                          "\xef\xbf\xbf", "\xc2\x85", "&amp;", "]]>", "--" };

    auto pick = [&random] (const auto& list) { return list[(size_t) random.nextInt ((int) std::size (list))]; };

    auto text = [&] (int maxPieces)
    {
        juce::String s;

        for (int i = random.nextInt (maxPieces + 1); --i >= 0;)
            s += juce::String (juce::CharPointer_UTF8 (pick (pieces)));

        return s;
    };

    auto value = [&]() -> juce::var
    {
        switch (random.nextInt (10))
        {
            case 0:  return {};
            case 1:  return random.nextInt();
            case 2:  return (juce::int64) random.nextInt64();
            case 3:  return (random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt (40) - 20);
            case 4:  return random.nextBool() ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
            case 5:  return random.nextBool();
            case 6:
            {
                juce::MemoryBlock block ((size_t) random.nextInt (24));

                for (size_t i = 0; i < block.getSize(); ++i)
                    block[i] = (char) random.nextInt (256);

                return block;
            }
            case 7:  return juce::String::repeatedString (text (3) + "x", 20 + random.nextInt (40));
            default: return text (12);
        }
    };

    std::function<juce::ValueTree (int)> make = [&] (int depth)
    {
        juce::ValueTree tree (pick (names));

        for (int i = random.nextInt (7); --i >= 0;)
        {
            const juce::Identifier name (pick (names));
            // JUCE compares the old value with the new one first, and two
            // empty binary values by handing memcmp null pointers.
            tree.removeProperty (name, nullptr);
            tree.setProperty (name, value(), nullptr);
        }

        if (depth < maxDepth)
            for (int i = random.nextInt (4); --i >= 0;)
                tree.appendChild (make (depth + 1), nullptr);

        return tree;
    };

    return make (1);
}

} // namespace mxq::test
