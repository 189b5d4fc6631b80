#pragma once

#include <cstddef>

namespace mxq
{

/** True when the bytes are well-formed UTF-8: no overlong forms, no
    surrogate halves, nothing above U+10FFFF and no sequence cut off at the
    end. JUCE's string code reads past the end of a buffer that stops inside
    a sequence, and turns the other forms into characters that it then writes
    back differently.
*/
bool isStrictUtf8 (const void* data, size_t size) noexcept;

/** True when the bytes are strict UTF-8 and hold no character that XML text
    may not carry as it is: NUL and the other control characters but tab,
    line feed and carriage return. JUCE's XML writer gives every other control
    character as a character reference, so text it wrote passes.
*/
bool isCleanXmlUtf8 (const void* data, size_t size) noexcept;

} // namespace mxq
