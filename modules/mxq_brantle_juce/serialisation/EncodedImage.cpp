namespace mxq
{

namespace
{
    // The characters juce::MemoryBlock::toBase64Encoding writes.
    constexpr const char* encodingAlphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

    bool isEncodingCharacter (juce::juce_wchar c)
    {
        return c != 0 && c < 128 && std::strchr (encodingAlphabet, (int) c) != nullptr;
    }

    juce::uint32 bigEndian32 (const juce::uint8* p)    { return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]; }
    int bigEndian16 (const juce::uint8* p)             { return (p[0] << 8) | p[1]; }

    juce::Rectangle<int> sizeOf (juce::int64 width, juce::int64 height)
    {
        if (width <= 0 || height <= 0 || width > EncodedImage::maxSide || height > EncodedImage::maxSide)
            return {};

        return { (int) width, (int) height };
    }

    // libpng wants the whole signature and the header chunk first.
    juce::Rectangle<int> pngSize (const juce::uint8* d, size_t n)
    {
        static constexpr juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

        if (n < 24 || std::memcmp (d, signature, sizeof (signature)) != 0 || std::memcmp (d + 12, "IHDR", 4) != 0)
            return {};

        return sizeOf (bigEndian32 (d + 16), bigEndian32 (d + 20));
    }

    // Walks the markers as libjpeg does up to the first frame header: bytes
    // before a marker are skipped, and so are fill bytes. Anything libjpeg
    // would stop at before a frame header gives no size.
    juce::Rectangle<int> jpegSize (const juce::uint8* d, size_t n)
    {
        ByteReader in { d, n };
        juce::uint8 b = 0;

        in.skip (2); // the start-of-image marker, checked by the caller

        for (;;)
        {
            do
            {
                do { if (! in.readByte (b)) return {}; } while (b != 0xff);
                do { if (! in.readByte (b)) return {}; } while (b == 0xff);
            }
            while (b == 0);

            const auto marker = b;

            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            {
                juce::uint8 frame[7];

                if (! in.readBytes (frame, sizeof (frame)))
                    return {};

                return sizeOf (bigEndian16 (frame + 5), bigEndian16 (frame + 3));
            }

            if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
                continue;

            const bool skippable = (marker >= 0xe0 && marker <= 0xef)
                                || marker == 0xfe || marker == 0xc4 || marker == 0xcc
                                || marker == 0xdb || marker == 0xdd || marker == 0xdc;

            if (! skippable)
                return {};

            juce::uint8 length[2];

            if (! in.readBytes (length, 2) || bigEndian16 (length) < 2)
                return {};

            in.skip ((size_t) bigEndian16 (length) - 2);
        }
    }

}

bool EncodedImage::decodeText (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();

    const auto dot = text.indexOfChar ('.');

    if (dot <= 0 || dot > 10)
        return false;

    const auto countText = text.substring (0, dot);

    if (! countText.containsOnly ("0123456789"))
        return false;

    const auto count = (size_t) countText.getLargeIntValue();

    if (count > maxFileBytes)
        return false;

    // Exactly as many characters as the encoder writes for that count.
    const auto expectedChars = (count * 8 + 5) / 6;
    auto chars = text.getCharPointer() + dot + 1;

    for (size_t i = 0; i < expectedChars; ++i)
        if (! isEncodingCharacter (chars.getAndAdvance()))
            return false;

    if (! chars.isEmpty())
        return false;

    return out.fromBase64Encoding (text) && out.getSize() == count;
}

juce::Rectangle<int> EncodedImage::findDeclaredSize (const void* data, size_t numBytes)
{
    const auto* d = static_cast<const juce::uint8*> (data);

    // The order and the tests JUCE's loader uses to pick a format.
    if (numBytes >= 4 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G')
        return pngSize (d, numBytes);

    if (numBytes >= 24 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff)
        return jpegSize (d, numBytes);

    if (numBytes >= 4 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F')
        return PictureDecoders::findGifSize (d, numBytes);

    return {};
}

bool EncodedImage::isAcceptableSize (juce::Rectangle<int> size)
{
    return ! size.isEmpty()
        && size.getWidth() <= maxSide
        && size.getHeight() <= maxSide
        && (juce::int64) size.getWidth() * size.getHeight() <= maxPixels;
}

juce::Image EncodedImage::load (const juce::String& text)
{
    juce::MemoryBlock bytes;

    if (! decodeText (text, bytes))
        return {};

    const auto* d = static_cast<const juce::uint8*> (bytes.getData());
    const auto n = bytes.getSize();

    if (! isAcceptableSize (findDeclaredSize (d, n)))
        return {};

    // The same formats in the same order as JUCE's loader, through decoders
    // that survive bad files.
    if (d[1] == 'P')
        return PictureDecoders::decodePng (d, n);

    if (d[0] == 0xff)
        return PictureDecoders::decodeJpeg (d, n);

    return PictureDecoders::decodeGif (d, n);
}

} // namespace mxq
