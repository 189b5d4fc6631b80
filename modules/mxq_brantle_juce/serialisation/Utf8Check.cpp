/*
 * Validates UTF-8 with one shared scanner. Each lead byte fixes a sequence length and the smallest
 * code point that length may encode, and continuation bytes are folded in six bits at a time. The
 * result is then tested for overlong forms, surrogates and range. isCleanXmlUtf8 also refuses C0
 * control bytes other than tab, LF and CR.
 */
#include <cstdint>

namespace mxq
{

namespace utf8check
{
    static bool scan (const void* data, size_t size, bool refuseControlCharacters) noexcept
    {
        // An empty buffer passes even with a null pointer, which is why the null test comes
        // second.
        if (size == 0)
            return true;

        if (data == nullptr)
            return false;

        const auto* text = static_cast<const unsigned char*> (data);
        size_t i = 0;

        while (i < size)
        {
            const auto lead = text[i];

            if (lead < 0x80)
            {
                if (refuseControlCharacters && lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                    return false;

                ++i;
                continue;
            }

            size_t length;
            uint32_t lowest, codePoint;

            // 0xc0 and 0xc1 are left out since they could only start an overlong pair; e.g. C3 A9
            // gives (0x03 << 6) | 0x29 = 0xE9, above the 0x80 floor.
            if (lead >= 0xc2 && lead <= 0xdf)      { length = 2; lowest = 0x80;    codePoint = lead & 0x1fu; }
            else if (lead >= 0xe0 && lead <= 0xef) { length = 3; lowest = 0x800;   codePoint = lead & 0x0fu; }
            else if (lead >= 0xf0 && lead <= 0xf4) { length = 4; lowest = 0x10000; codePoint = lead & 0x07u; }
            else return false;

            // Tested before the continuation loop, so a sequence cut off at the end never reads
            // past size.
            if (size - i < length)
                return false;

            for (size_t k = 1; k < length; ++k)
            {
                const auto next = text[i + k];

                if ((next & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (next & 0x3fu);
            }

            if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += length;
        }

        return true;
    }
}

bool isStrictUtf8 (const void* data, size_t size) noexcept
{
    return utf8check::scan (data, size, false);
}

bool isCleanXmlUtf8 (const void* data, size_t size) noexcept
{
    return utf8check::scan (data, size, true);
}

} // namespace mxq
