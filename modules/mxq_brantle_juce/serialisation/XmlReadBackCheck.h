#pragma once

namespace mxq
{

/** For a writer of XML files, before it writes: fails, naming the
    property or the element, when the tree holds something a file cannot
    carry as itself, so that it would read back as something else or not at
    all:

    - a value that is not a number (NaN): JUCE's conversion of it to text is
      undefined behaviour;
    - a list, an object or a method: JUCE writes them as placeholder text
      ("[Array]", "Object 0x…");
    - a text holding a character that no character reference can give back
      (a lone surrogate half);
    - a name that is not one plain ASCII XML name (letters, digits, '_',
      '-', ':', '.'), or a text property whose name starts with "base64:",
      which reads back as binary data.

    Every other value is written as JUCE writes it and reads back as text
    (numbers and booleans as their text) or as the same binary data.
*/
juce::Result checkXmlCanWrite (const juce::ValueTree& tree);

/** The same for one property. */
juce::Result checkXmlCanWriteProperty (const juce::Identifier& name, const juce::var& value);

/** The same for an element's type. */
juce::Result checkXmlCanWriteType (const juce::Identifier& type);

/** For a writer: whether the text it made for a tree will be read back, by
    a reader with these limits, as that same tree.

    Ok when the text passes checkXmlText with the limits and what it holds,
    read as readXmlTree reads it, has the same types, the same property
    names in the same order and the same children as the tree, and each
    value read back is the value the file carries for the one written
    (haveSameValue): text and binary data themselves, a number or a boolean
    the text JUCE writes for it ("7", "0.25", "inf"; a double to 15
    significant digits). Compared by index, in time linear in the text. Otherwise the reason,
    naming the first property or element that differs. A writer that gets
    a failure writes nothing, so a file is never replaced by one that its
    reader would refuse.
*/
juce::Result checkXmlReadsBack (const juce::ValueTree& tree, const juce::String& text, const XmlTextLimits&);
juce::Result checkXmlReadsBack (const juce::ValueTree& tree, const char* utf8, size_t numBytes, const XmlTextLimits&);

/** The tree as XML text (what toXmlString gives, written by XmlTreeWriter),
    once checkXmlCanWrite and checkXmlReadsBack with the limits have passed;
    otherwise the failure and an empty text.
*/
juce::Result makeXmlTextThatReadsBack (const juce::ValueTree& tree, const XmlTextLimits&, juce::String& text);

/** The failure text of a tree whose text would be larger than the limit. */
juce::String describeXmlTextTooLarge (const XmlTextLimits&);

} // namespace mxq
