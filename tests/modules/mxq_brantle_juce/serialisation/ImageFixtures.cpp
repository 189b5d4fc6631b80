/*
 * Makes test pictures and encoded image bytes without touching any files. It draws a coloured
 * pattern image, encodes it as PNG or JPEG through JUCE's writers, and builds a GIF byte by byte
 * with a tiny hand-made LZW stream. It also makes cut-short PNG, JPEG and GIF headers whose
 * declared sizes can be set freely. gifDeclaring reuses writeGif and patches its image descriptor
 * in place, so it depends on the exact byte layout writeGif produces. treeWithImageBytes wraps any
 * of these bytes in the property form the image serialisation tests read.
 */
#include "ImageFixtures.h"

namespace ImageFixtures
{
    juce::Image makePattern (int width, int height, bool withAlpha)
    {
        // The last argument clears the pixels first; the loop then overwrites every one of them.
        juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);

        // Channels grow with the coordinates and wrap past 255 through the byte casts. For
        // example, pixel (1, 1) gets red 43, green 57 and blue 51.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 40 + 3),
                                                      (juce::uint8) (y * 50 + 7),
                                                      (juce::uint8) ((x + y) * 20 + 11),
                                                      withAlpha ? (juce::uint8) 255 : (juce::uint8) 255));

        return image;
    }

    static juce::MemoryBlock write (juce::ImageFileFormat& format, const juce::Image& image)
    {
        juce::MemoryBlock block;

        {
            // The stream writes straight into the block. Closing this scope destroys the stream,
            // which trims the block to the bytes actually written, so the scope must end before
            // the block is returned.
            juce::MemoryOutputStream out (block, false);
            format.writeImageToStream (image, out);
        }

        return block;
    }

    juce::MemoryBlock writePng (const juce::Image& image)
    {
        juce::PNGImageFormat png;
        return write (png, image);
    }

    juce::MemoryBlock writeJpeg (const juce::Image& image)
    {
        juce::JPEGImageFormat jpeg;
        // Highest quality keeps the loss small, yet the round-trip test still allows a difference
        // of 40 per channel for JPEG.
        jpeg.setQuality (1.0f);
        return write (jpeg, image);
    }

    // LZW with a clear code before every pair of pixels: the code width then
    // never grows past three bits, so no real compressor is needed.
    juce::MemoryBlock writeGif (int width, int height, const std::array<juce::uint32, 4>& palette,
                                const std::vector<int>& indices)
    {
        juce::MemoryOutputStream out;
        out.write ("GIF89a", 6);
        // JUCE's writeShort stores the low byte first, which is the order GIF uses. A side above
        // 32767 still keeps its 16 bits through the short cast.
        out.writeShort ((short) width);
        out.writeShort ((short) height);
        out.writeByte ((char) 0x81);   // global palette of 4 colours
        // The background colour index and the pixel aspect byte, both left at zero.
        out.writeByte (0);
        out.writeByte (0);

        for (auto rgb : palette)
        {
            out.writeByte ((char) (rgb >> 16));
            out.writeByte ((char) (rgb >> 8));
            out.writeByte ((char) rgb);
        }

        // The image descriptor: origin 0, 0 and the full size, then a zero flag byte meaning no
        // local palette and no interlacing.
        out.writeByte (',');
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort ((short) width);
        out.writeShort ((short) height);
        out.writeByte (0);
        out.writeByte (2);   // minimum code size

        // A minimum code size of 2 puts the clear code at 4 and the end code at 5, and makes codes
        // start at 3 bits.
        constexpr int clearCode = 4, endCode = 5, codeBits = 3;
        std::vector<juce::uint8> packed;
        juce::uint32 bitBuffer = 0;
        int numBits = 0;

        // Packs codes least significant bit first, three bits each, and spills whole bytes as they
        // fill. After codes 4, 0 and 1 the buffer holds 4 + 1·64 = 68 over 9 bits, so byte 68 is
        // pushed and one bit stays behind.
        auto emit = [&] (int code)
        {
            bitBuffer |= (juce::uint32) code << numBits;
            numBits += codeBits;

            while (numBits >= 8)
            {
                packed.push_back ((juce::uint8) bitBuffer);
                bitBuffer >>= 8;
                numBits -= 8;
            }
        };

        // A clear code before each even index resets the decoder's table, so each pair of pixels
        // adds at most one table entry.
        for (size_t i = 0; i < indices.size(); ++i)
        {
            if (i % 2 == 0)
                emit (clearCode);

            emit (indices[i]);
        }

        emit (endCode);

        // Flushes the last partial byte; its unused high bits are zero.
        if (numBits > 0)
            packed.push_back ((juce::uint8) bitBuffer);

        // The data is cut into sub-blocks of at most 255 bytes, each preceded by its length. The
        // zero after them ends the image data, and ';' ends the file.
        for (size_t pos = 0; pos < packed.size(); pos += 255)
        {
            const auto n = std::min<size_t> (255, packed.size() - pos);
            out.writeByte ((char) n);
            out.write (packed.data() + pos, n);
        }

        out.writeByte (0);
        out.writeByte (';');
        return out.getMemoryBlock();
    }

    juce::MemoryBlock pngHeaderDeclaring (juce::uint32 width, juce::uint32 height)
    {
        juce::MemoryOutputStream out;
        const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        out.write (signature, sizeof (signature));
        // The length of the header chunk's data, which is always 13 bytes for IHDR.
        out.writeIntBigEndian (13);

        juce::MemoryOutputStream chunk;
        chunk.write ("IHDR", 4);
        // The uint32 sizes pass through int casts that keep their bit patterns, so a width of
        // 0x80000000 is written as those four bytes.
        chunk.writeIntBigEndian ((int) width);
        chunk.writeIntBigEndian ((int) height);
        chunk.writeByte (8);   // bit depth
        chunk.writeByte (6);   // RGBA
        chunk.writeByte (0);
        chunk.writeByte (0);
        chunk.writeByte (0);

        out << chunk.getMemoryBlock();

        // The chunk's CRC, so that libpng itself would accept the header.
        juce::uint32 crc = 0xffffffff;

        // The standard bitwise CRC-32 that PNG uses. It runs over the chunk type and data but not
        // the length, starts from all ones and is inverted at the end.
        for (size_t i = 0; i < chunk.getDataSize(); ++i)
        {
            crc ^= static_cast<const juce::uint8*> (chunk.getData())[i];

            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
        }

        out.writeIntBigEndian ((int) (crc ^ 0xffffffff));
        return out.getMemoryBlock();
    }

    juce::MemoryBlock jpegHeaderDeclaring (int width, int height)
    {
        // Height and width are stored high byte first, and only their low 16 bits are kept. No
        // tables or scan data follow, so the declared frame size is all a reader can get from it.
        const juce::uint8 bytes[] = {
            0xff, 0xd8,
            0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
            0xff, 0xc0, 0x00, 0x0b, 8,
            (juce::uint8) (height >> 8), (juce::uint8) height,
            (juce::uint8) (width >> 8), (juce::uint8) width,
            1, 1, 0x11, 0,
            0xff, 0xd9 };

        return { bytes, sizeof (bytes) };
    }

    juce::MemoryBlock gifDeclaring (int width, int height)
    {
        // A one-pixel screen, then an image far larger than it.
        auto block = writeGif (1, 1, { 0, 0xffffff, 0xff0000, 0x00ff00 }, { 1 });
        auto* d = static_cast<juce::uint8*> (block.getData());
        // The 6 signature bytes and the 7-byte screen descriptor make 13, and 4 palette colours of
        // 3 bytes each add 12, giving offset 25.
        const size_t descriptor = 13 + 12;   // header, screen, palette
        jassert (d[descriptor] == ',');
        // After ',' come left and top at 2 bytes each, so the width sits at +5 and the height at
        // +7, low byte first.
        d[descriptor + 5] = (juce::uint8) width;
        d[descriptor + 6] = (juce::uint8) (width >> 8);
        d[descriptor + 7] = (juce::uint8) height;
        d[descriptor + 8] = (juce::uint8) (height >> 8);
        return block;
    }

    juce::ValueTree treeWithImageBytes (const juce::MemoryBlock& bytes)
    {
        juce::ValueTree tree ("object");
        // Stored as JUCE base64 text, the form the serialisation tests hand to the image creator.
        tree.setProperty ("image", bytes.toBase64Encoding(), nullptr);
        return tree;
    }
}
