#include <string_view>

namespace mxq
{

namespace
{
    class TreeDataWalker
    {
    public:
        TreeDataWalker (const void* d, size_t n) : data (static_cast<const juce::uint8*> (d)), size (n) {}

        bool tree (int depth)
        {
            size_t typeLength = 0;

            if (depth > TreeDataCheck::maxDepth || ! string (typeLength))
                return false;

            // The reader stops at a tree without a type.
            if (typeLength == 0)
                return true;

            int numProperties = 0;

            // A property takes at least a one-character name, its terminator and a size.
            if (! count (numProperties) || (size_t) numProperties > remaining() / 3)
                return false;

            std::vector<std::string_view> names;
            names.reserve ((size_t) numProperties);

            for (int i = 0; i < numProperties; ++i)
            {
                const auto start = pos;
                size_t nameLength = 0;

                if (! string (nameLength) || nameLength == 0 || ! value (depth))
                    return false;

                names.emplace_back (reinterpret_cast<const char*> (data + start), nameLength);
            }

            // JUCE's writer never repeats a name; its reader compares a repeated
            // name's values, and two empty blocks reach memcmp with null pointers.
            std::sort (names.begin(), names.end());

            if (std::adjacent_find (names.begin(), names.end()) != names.end())
                return false;

            int numChildren = 0;

            // A child takes at least a type, its terminator and two counts.
            if (! count (numChildren) || (size_t) numChildren > remaining() / 4)
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

        bool stringRecord (const char* type, std::initializer_list<const char*> propertyNames)
        {
            int numProperties = 0, numChildren = 0;

            if (! text (type) || ! count (numProperties) || (size_t) numProperties != propertyNames.size())
                return false;

            for (const auto* name : propertyNames)
                if (! text (name) || ! stringValue())
                    return false;

            return count (numChildren) && numChildren == 0 && remaining() == 0;
        }

    private:
        const juce::uint8* data;
        size_t size, pos = 0;

        size_t remaining() const    { return size - pos; }

        bool skip (size_t n)
        {
            if (n > remaining())
                return false;

            pos += n;
            return true;
        }

        // UTF-8 as JUCE writes it: every character in its shortest form,
        // surrogates included, with JUCE's four-byte form reaching 0x3fffff.
        // UTF-16 text with stray surrogates gives such characters (a lone one
        // stays a surrogate; JUCE joins one with any next unit from 0xdc00 up,
        // up to 0x20ffff), and JUCE reads them back the same. JUCE sizes a
        // string by the characters it decodes and then copies its bytes, so
        // any longer form (overlong, cut off, stray continuation bytes) would
        // overrun the copy. A zero byte ends the text, as for JUCE.
        static bool isJuceUtf8 (const juce::uint8* p, size_t length)
        {
            for (size_t i = 0; i < length && p[i] != 0;)
            {
                const auto lead = p[i];
                int extra;
                juce::uint32 c;

                if (lead < 0x80)                { ++i; continue; }
                else if ((lead & 0xe0) == 0xc0) { extra = 1; c = lead & 0x1f; }
                else if ((lead & 0xf0) == 0xe0) { extra = 2; c = lead & 0x0f; }
                else if ((lead & 0xf0) == 0xf0) { extra = 3; c = lead & 0x0f; }
                else                            return false;

                if (length - i <= (size_t) extra)
                    return false;

                for (int k = 1; k <= extra; ++k)
                {
                    if ((p[i + (size_t) k] & 0xc0) != 0x80)
                        return false;

                    c = (c << 6) | (p[i + (size_t) k] & 0x3f);
                }

                static constexpr juce::uint32 smallest[] = { 0, 0x80, 0x800, 0x10000 };

                if (c < smallest[extra])
                    return false;

                i += (size_t) extra + 1;
            }

            return true;
        }

        // A zero-terminated string; its length excludes the terminator.
        bool string (size_t& length)
        {
            const auto* end = static_cast<const juce::uint8*> (std::memchr (data + pos, 0, remaining()));

            if (end == nullptr)
                return false;

            length = (size_t) (end - (data + pos));

            if (! isJuceUtf8 (data + pos, length))
                return false;

            pos += length + 1;
            return true;
        }

        // A zero-terminated string that is exactly the expected text.
        bool text (const char* expected)
        {
            const auto start = pos;
            size_t length = 0;

            return string (length) && length == std::strlen (expected)
                && std::memcmp (data + start, expected, length) == 0;
        }

        // As OutputStream::writeCompressedInt writes it; negative counts are
        // never written for trees.
        bool count (int& result)
        {
            if (remaining() < 1)
                return false;

            const auto sizeByte = data[pos++];

            if (sizeByte == 0)
            {
                result = 0;
                return true;
            }

            const int numBytes = sizeByte & 0x7f;

            if ((sizeByte & 0x80) != 0 || numBytes > 4 || remaining() < (size_t) numBytes)
                return false;

            juce::uint32 value = 0;

            for (int i = 0; i < numBytes; ++i)
                value |= (juce::uint32) data[pos++] << (8 * i);

            if (value > (juce::uint32) std::numeric_limits<int>::max())
                return false;

            result = (int) value;
            return true;
        }

        // A string value's text with its terminator.
        bool stringPayload (size_t payload)
        {
            return payload >= 1 && payload <= remaining() && data[pos + payload - 1] == 0
                && isJuceUtf8 (data + pos, payload - 1) && skip (payload);
        }

        // A juce::var that holds a string, and nothing else.
        bool stringValue()
        {
            int numBytes = 0;

            if (! count (numBytes) || numBytes < 2 || (size_t) numBytes > remaining() || data[pos] != 5)
                return false;

            ++pos;
            return stringPayload ((size_t) numBytes - 1);
        }

        // One juce::var: its byte count covers the marker and the payload.
        bool value (int depth)
        {
            int numBytes = 0;

            if (! count (numBytes))
                return false;

            if (numBytes == 0)
                return true;

            if ((size_t) numBytes > remaining())
                return false;

            const auto end = pos + (size_t) numBytes;
            const auto marker = data[pos++];
            const auto payload = (size_t) numBytes - 1;

            switch (marker)
            {
                case 1:  return payload == 4 && skip (4);                   // int
                case 2:                                                      // true
                case 3:  return payload == 0;                               // false
                case 4:                                                      // double
                case 6:  return payload == 8 && skip (8);                   // int64
                case 5:  return stringPayload (payload);
                case 8:  return skip (payload);                              // binary

                case 7:                                                      // array
                {
                    int numItems = 0;

                    if (depth > TreeDataCheck::maxDepth || ! count (numItems) || (size_t) numItems > end - pos)
                        return false;

                    for (int i = 0; i < numItems; ++i)
                        if (! value (depth + 1) || pos > end)
                            return false;

                    return pos == end;
                }

                default: return skip (payload);                              // skipped by the reader
            }
        }
    };
}

bool TreeDataCheck::isWellFormed (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    return TreeDataWalker (data, numBytes).tree (0);
}

bool TreeDataCheck::isStringRecord (const void* data, size_t numBytes, const char* type,
                                    std::initializer_list<const char*> propertyNames)
{
    if (data == nullptr || numBytes == 0)
        return false;

    return TreeDataWalker (data, numBytes).stringRecord (type, propertyNames);
}

} // namespace mxq
