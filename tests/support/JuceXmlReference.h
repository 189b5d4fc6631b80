#pragma once

// JUCE's own XML reading, as the reference that the framework's reader must
// match, and an exact form of a tree to compare two trees by.

#include <juce_data_structures/juce_data_structures.h>

namespace mxq::test
{

/** What JUCE's XmlDocument and ValueTree::fromXml make of the text (without
    a leading byte-order mark, which JUCE reads only in a stream); the
    invalid tree when JUCE finds no element. fromXml drops text elements
    (with an assertion), so they go first. Quadratic in character
    references and unsafe on hostile text: only for text that passed the
    check, and small.
*/
inline juce::ValueTree readWithJuce (const char* utf8, size_t numBytes)
{
    if (numBytes >= 3 && std::memcmp (utf8, "\xef\xbb\xbf", 3) == 0)
    {
        utf8 += 3;
        numBytes -= 3;
    }

    juce::XmlDocument document (juce::String::fromUTF8 (utf8, (int) numBytes));
    auto element = document.getDocumentElement();

    if (element == nullptr)
        return {};

    struct Text
    {
        static void remove (juce::XmlElement& e)
        {
            e.deleteAllTextElements();

            for (auto* child : e.getChildIterator())
                remove (*child);
        }
    };

    Text::remove (*element);
    return juce::ValueTree::fromXml (*element);
}

inline juce::ValueTree readWithJuce (const std::string& text)
{
    return readWithJuce (text.data(), text.size());
}

/** JUCE's binary form of a tree: two trees have the same form exactly when
    their types, property names in order, values with their kinds (text,
    number, binary data) and children are the same.
*/
inline juce::MemoryBlock exactForm (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

} // namespace mxq::test
