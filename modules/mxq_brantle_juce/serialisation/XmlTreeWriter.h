#pragma once

#include <string>

namespace mxq
{

/** Writes a tree as the XML text that juce::ValueTree::toXmlString gives
    for it, byte for byte: the declaration with encoding "UTF-8", CR LF line
    ends, two spaces of indentation per level, an element's attributes
    carried to a new line once a line holds more than 60 characters of
    them, every character outside JUCE's plain set as a character reference,
    binary values as "base64:" attributes. Options files and presets on disk
    are in that format, and other processes read them.

    In time linear in the text: JUCE's own writer looks every attribute up
    by name as it adds it, which takes time quadratic in the number of
    properties (90 s for 130,000 options).
*/
class XmlTreeWriter
{
public:
    enum class Outcome
    {
        written,
        tooLarge,       // the text would be longer than the most allowed
        notANumber      // a value is a NaN, for which JUCE has no defined text
    };

    /** Writes the document into text. Stops as soon as the text is longer
        than maxBytes. For notANumber, problemName is the property's name.
    */
    static Outcome write (const juce::ValueTree& tree, size_t maxBytes, std::string& text, juce::String& problemName);

    /** The whole text; empty for an invalid tree or one holding a NaN. */
    static juce::String toText (const juce::ValueTree& tree);

    /** Bytes a property takes as an attribute (with the space before it),
        line breaks aside; 0 for a NaN.
    */
    static size_t measureAttribute (const juce::Identifier& name, const juce::var& value);

    /** Bytes a child of the document element takes: its line end and its
        element; 0 when it holds a NaN.
    */
    static size_t measureChildOfRoot (const juce::ValueTree& child);

    /** Line ends and the first line, as JUCE writes them. */
    static constexpr const char* newLine = "\r\n";
    static constexpr const char* declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
};

} // namespace mxq
