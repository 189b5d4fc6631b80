#pragma once

#include <cstddef>

/** Decimal numbers read from outside text (saved states, values hosts type),
    without JUCE's number reader, which overflows on exponents such as
    1e4294967296. Locale-independent; never reads past the end given.
*/
namespace NumberText
{
    struct Number
    {
        enum class Kind
        {
            none,       // no number at the start of the text
            finite,
            notFinite   // "nan", "inf", or too large or too small for a double
        };

        Kind kind = Kind::none;
        double value = 0.0;
        const char* end = nullptr;  // just after the number
    };

    /** The number at the very start of [begin, end): an optional minus sign,
        digits with an optional point, an optional exponent; or "nan", "inf",
        "infinity". Nothing is skipped before it.
    */
    Number readPrefix (const char* begin, const char* end) noexcept;

    /** The number the whole of [begin, end) spells, and nothing else. */
    Number readWhole (const char* begin, const char* end) noexcept;
}
