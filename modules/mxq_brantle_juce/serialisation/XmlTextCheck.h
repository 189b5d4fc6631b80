#pragma once

#include <string_view>

namespace mxq
{

/** How much XML text from outside one reader takes. Each reader has its
    own, and its writer checks what it writes against the same limits, so
    that nothing it writes is refused when read back.
*/
struct XmlTextLimits
{
    size_t maxBytes;    // of UTF-8, a byte-order mark included
    int maxDepth;       // elements inside one another; the document element alone is 1
};

/** What the check finds in its one pass, for whoever reads or compares the
    text as it goes: each element's name, its attributes with their values
    decoded (references replaced by their characters), the end of its
    attributes and its end. Text, comments and the declaration are left out,
    as a juce::ValueTree made from the XML has none of them. A failure stops
    the pass, and the check fails with it.
*/
class XmlTextVisitor
{
public:
    virtual ~XmlTextVisitor() = default;

    virtual juce::Result startElement (std::string_view name) = 0;
    virtual juce::Result attribute (std::string_view name, std::string_view decodedValue) = 0;
    virtual juce::Result endOfAttributes (bool elementIsEmpty) = 0;
    virtual juce::Result endElement (std::string_view name) = 0;
};

/** Checks XML text before anything else reads it.

    JUCE's reader loops for ever on some processing instructions, reads past
    the end of cut-off UTF-8 or character references, recurses without bound
    on entities and deep nesting, takes time quadratic in the number of
    character references, and a ValueTree made from it allocates whatever a
    "base64:" attribute declares. So this accepts only the plain XML that
    JUCE's own writer gives: an optional byte-order mark and XML
    declaration, comments, one document element with attributes (each
    property name once, names in ASCII), child elements closed by their own
    names and text, the five named entities and numeric character
    references, clean UTF-8, within the limits. Anything else fails with a
    reason: a DOCTYPE, another processing instruction, CDATA, a binary
    attribute declaring more bytes than it holds.

    Names are ASCII because JUCE's reader takes a letter beyond ASCII only
    when the process's locale calls it one, so such a file would read in one
    host and not in another. An attribute "base64:x" is the property "x", so
    it may not stand beside an attribute "x".
*/
juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits&);
juce::Result checkXmlText (const juce::String& text, const XmlTextLimits&);

/** The same check, telling the visitor what it finds as it goes. */
juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits&, XmlTextVisitor&);

} // namespace mxq
