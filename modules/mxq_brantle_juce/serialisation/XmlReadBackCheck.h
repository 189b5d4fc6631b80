#pragma once

namespace mxq
{

/** For a writer of XML files: whether the text it made for a tree will be
    read back, by a reader with these limits, as that same tree.

    Ok when the text passes checkXmlText with the limits and JUCE reads from
    it a tree of the same types, property names and children in the same
    order, each value giving the same text. Otherwise the reason: the text
    is too large or too deep, a name is one that XML cannot carry (not ASCII,
    holding a space or a quote), or a value is one that the file cannot give
    back. A writer that gets a failure writes nothing, so a file is never
    replaced by one that its reader would refuse.
*/
juce::Result checkXmlReadsBack (const juce::ValueTree& tree, const juce::String& text, const XmlTextLimits&);

/** For a writer, before it turns a tree into text: fails, naming the value,
    when the tree holds a number that is not a number (NaN), alone or in an
    array. JUCE's conversion of a NaN to text is undefined behaviour, and
    no text of it would read back.
*/
juce::Result checkXmlCanWrite (const juce::ValueTree& tree);

/** The tree as XML text (JUCE's toXmlString), once checkXmlCanWrite and
    checkXmlReadsBack with the limits have passed; otherwise the failure and
    an empty text.
*/
juce::Result makeXmlTextThatReadsBack (const juce::ValueTree& tree, const XmlTextLimits&, juce::String& text);

} // namespace mxq
