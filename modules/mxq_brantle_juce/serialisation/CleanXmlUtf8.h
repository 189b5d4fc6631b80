#pragma once

#include <cstddef>

namespace mxq
{

/** True when the bytes are well-formed UTF-8 (no overlong forms, no
    surrogate halves, nothing above U+10FFFF) and hold no character that XML
    text may not carry as it is: NUL and the other control characters but
    tab, line feed and carriage return. JUCE's XML writer gives every other
    control character as a character reference, so text it wrote passes.
*/
bool isCleanXmlUtf8 (const void* data, size_t size) noexcept;

} // namespace mxq
