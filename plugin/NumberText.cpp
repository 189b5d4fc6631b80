/*
 * Reads a number at the start of a text with std::from_chars, telling text that holds no number
 * apart from numbers a double cannot hold; readWhole accepts only text the number fills entirely.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace NumberText
{
    Number readPrefix (const char* begin, const char* end) noexcept
    {
        Number number;

        if (begin == nullptr || begin >= end)
            return number;

        double value = 0.0;
        const auto [stop, error] = std::from_chars (begin, end, value, std::chars_format::general);

        // Only invalid_argument means no number; an out-of-range number still consumed its
        // characters, so end is set before that check.
        if (error == std::errc::invalid_argument)
            return number;

        number.end = stop;

        // A number beyond a double's range is a number all the same; it just
        // has no usable value.
        if (error == std::errc::result_out_of_range || ! std::isfinite (value))
        {
            number.kind = Number::Kind::notFinite;
            return number;
        }

        number.kind = Number::Kind::finite;
        number.value = value;
        return number;
    }

    Number readWhole (const char* begin, const char* end) noexcept
    {
        const auto number = readPrefix (begin, end);

        // Trailing text, as in "1.5x", makes the whole reading no number.
        if (number.kind == Number::Kind::none || number.end != end)
            return {};

        return number;
    }
}
