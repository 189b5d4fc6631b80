#pragma once

namespace mxq
{

/** Reads bytes forwards and says when it runs out, like a stream at its
    end. The picture readers walk untrusted bytes with it.
*/
struct ByteReader
{
    const juce::uint8* data;
    size_t size, pos = 0;

    size_t remaining() const                { return size - pos; }
    bool readByte (juce::uint8& b)          { if (pos >= size) return false; b = data[pos++]; return true; }
    void skip (size_t n)                    { pos += juce::jmin (n, remaining()); }

    bool readBytes (juce::uint8* dest, size_t n)
    {
        if (remaining() < n)
        {
            pos = size;
            return false;
        }

        std::memcpy (dest, data + pos, n);
        pos += n;
        return true;
    }
};

} // namespace mxq
