#pragma once

namespace mxq
{

/** Limits for XML text that comes from outside: files a user or another
    program may have written.
*/
struct XmlTextLimits
{
    size_t maxBytes = 1024 * 1024;
    int maxDepth = 32;
    size_t maxBase64Bytes = 64 * 1024;   // declared size of one "base64:" attribute
};

/** Checks XML text before JUCE's XmlDocument sees it.

    JUCE's reader loops for ever on some processing instructions, reads past
    the end of cut-off UTF-8 or character references, recurses without bound
    on entities and deep nesting, and a ValueTree made from it allocates
    whatever a "base64:" attribute declares. So this accepts only the plain
    XML that JUCE itself writes: an optional XML header, elements, attributes
    (each name once), text, comments and CDATA, valid UTF-8 without NUL
    characters, the five named entities and numeric references, a bounded
    depth and size. Anything else, a DOCTYPE above all, fails with a reason.
*/
juce::Result checkXmlText (const char* utf8, size_t numBytes, const XmlTextLimits& = {});

/** Parses text that passed checkXmlText; nullptr (and the reason in
    `error`, when given) when it did not, or when JUCE finds no element.
*/
std::unique_ptr<juce::XmlElement> parseCheckedXml (const juce::MemoryBlock& utf8,
                                                   const XmlTextLimits& = {},
                                                   juce::String* error = nullptr);

/** Reads a file whole and parses it through parseCheckedXml. A file larger
    than the limits is not read at all.
*/
std::unique_ptr<juce::XmlElement> parseCheckedXmlFile (const juce::File&,
                                                       const XmlTextLimits& = {},
                                                       juce::String* error = nullptr);

} // namespace mxq
