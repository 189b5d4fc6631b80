#pragma once

namespace mxq
{

/** Checks preset text before JUCE's XML reader sees it.

    juce::XmlDocument is not safe against hostile text (a self-referencing
    entity in a DOCTYPE overflows the stack; some processing instructions
    make it loop; deep nesting recurses without limit). Presets are written
    by juce::XmlElement, which uses a small part of XML, and only that part
    is let through: an optional XML declaration, one document element with
    attributes and child elements, character data, comments, and the five
    named entities and numeric character references. No DOCTYPE, no other
    processing instructions, no CDATA, nesting at most maxDepth deep, at
    most LibraryDiskFile::maxTextBytes of UTF-8.
*/
struct PresetTextCheck
{
    static constexpr int maxDepth = 256;

    static juce::Result check (const juce::String& text);

    /** The failure text for anything that is not a preset document. */
    static const char* const notAPresetText;
};

} // namespace mxq
