#pragma once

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

/** Checks XML text before JUCE's XmlDocument sees it.

    JUCE's reader loops for ever on some processing instructions, reads past
    the end of cut-off UTF-8 or character references, recurses without bound
    on entities and deep nesting, and a ValueTree made from it allocates
    whatever a "base64:" attribute declares. So this accepts only the plain
    XML that JUCE's own writer gives: an optional byte-order mark and XML
    declaration, comments, one document element with attributes (each name
    once, names in ASCII), child elements closed by their own names and
    text, the five named entities and numeric character references, clean
    UTF-8, within the limits. Anything else fails with a reason: a DOCTYPE,
    another processing instruction, CDATA, a binary attribute declaring more
    bytes than it holds.

    Names are ASCII because JUCE's reader takes a letter beyond ASCII only
    when the process's locale calls it one, so such a file would read in one
    host and not in another.
*/
juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits&);
juce::Result checkXmlText (const juce::String& text, const XmlTextLimits&);

/** Parses text that passed checkXmlText; nullptr (and the reason in
    `error`, when given) when it did not, or when JUCE finds no element.
*/
std::unique_ptr<juce::XmlElement> parseCheckedXml (const char* utf8, size_t numBytes,
                                                   const XmlTextLimits&, juce::String* error = nullptr);
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::String& text,
                                                   const XmlTextLimits&, juce::String* error = nullptr);

/** An XML file read through parseCheckedXmlFile. */
struct CheckedXmlFile
{
    /** How reading the bytes went: a file that is missing differs from one
        that is there but could not be used (notRegularFile, tooLarge,
        unreadable, or read but not acceptable XML).
    */
    RegularFileReader::Outcome outcome = RegularFileReader::Outcome::missing;

    /** The document element; null unless the file was read and its text passed. */
    std::unique_ptr<juce::XmlElement> element;

    /** Why there is no element. */
    juce::String error;

    bool isMissing() const noexcept     { return outcome == RegularFileReader::Outcome::missing; }
};

/** Reads a regular file of at most limits.maxBytes and parses it through
    parseCheckedXml. A FIFO, a device or a folder is refused without waiting
    and without reading it; a larger file is not read past the limit.
*/
CheckedXmlFile parseCheckedXmlFile (const juce::File&, const XmlTextLimits&);

} // namespace mxq
