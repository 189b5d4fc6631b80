#pragma once

#include "ParameterTable.h"

#include <array>
#include <cstddef>
#include <optional>

/** Reads the blob a host gives back to setStateInformation, before any of
    JUCE's parsers sees a byte of it, and accepts only what the plug-in writes:
    JUCE's binary XML container (the magic number 0x21324356 and the length of
    the text, both 32-bit little-endian, then the text and a zero byte) around
    an optional XML declaration and one "state" element (the tag in any letter
    case) whose only children are empty PARAM elements with an "id" and a
    "value" attribute.

    The rest of XML is refused rather than read: processing instructions
    after the declaration, DOCTYPEs, comments, CDATA, character references,
    text, any other element or attribute, a parameter named twice, an id the
    plug-in does not have, an encoding other than UTF-8, bytes that are not
    UTF-8. So is a blob larger than any state could be, or one whose length
    word promises more text than it holds. The work is one pass over the
    bytes, with no recursion.
*/
namespace StateBlobReader
{
    /** Far above any state the plug-in writes (under 200 bytes). */
    constexpr size_t maxBlobBytes = 64 * 1024;

    struct ParameterValue
    {
        enum class Kind
        {
            absent,     // no value attribute: the parameter's default
            finite,
            notFinite   // "nan", "inf" and the like: the parameter keeps its value
        };

        Kind kind = Kind::absent;
        double value = 0.0;  // as written, not yet limited to the range
    };

    /** One entry per parameter, in the order of ParameterTable::all. */
    using Values = std::array<ParameterValue, ParameterTable::all.size()>;

    /** What the blob says of each parameter, or nothing when the blob is not a
        state this plug-in writes. A parameter the blob does not mention reads
        as absent.
    */
    std::optional<Values> read (const void* data, size_t sizeInBytes);
}
