#pragma once

namespace mxq
{

/** Reads XML text from outside as a juce::ValueTree: the tree that JUCE's
    XmlDocument and ValueTree::fromXml would make of it (types, property
    names in order, values as text or, for "base64:" attributes, binary
    data, children; text between elements left out), in time linear in the
    size of the text, whatever references it holds.

    Only text that passes checkXmlText with the limits is read; otherwise the
    check's reason, and the result is left as it was. JUCE's own XML reader
    never sees the text.
*/
juce::Result readXmlTree (const char* utf8, size_t numBytes, const XmlTextLimits&, juce::ValueTree& result);
juce::Result readXmlTree (const juce::String& text, const XmlTextLimits&, juce::ValueTree& result);

/** An XML file read through readXmlTreeFile. */
struct XmlTreeFile
{
    /** How reading the bytes went: a file that is missing differs from one
        that is there but could not be used (notRegularFile, tooLarge,
        unreadable, or read but not acceptable XML).
    */
    RegularFileReader::Outcome outcome = RegularFileReader::Outcome::missing;

    /** Invalid unless the file was read and its text passed. */
    juce::ValueTree tree;

    /** Why there is no tree. */
    juce::String error;

    bool isMissing() const noexcept     { return outcome == RegularFileReader::Outcome::missing; }
};

/** Reads a regular file of at most limits.maxBytes through readXmlTree. A
    FIFO, a device or a folder is refused without waiting and without
    reading it; a larger file is not read past the limit.
*/
XmlTreeFile readXmlTreeFile (const juce::File&, const XmlTextLimits&);

} // namespace mxq
