/*
 * Decodes PNG, JPEG and GIF bytes into juce::Image, turning any library error into a null image.
 * libpng and libjpeg report errors by longjmp back to the setjmp in readPng or readJpeg.
 * Everything those functions fill (DecodedPixels, the source, the row pointers) is made by their
 * caller, so it is still valid after the jump and is freed in the usual way. Each path checks the
 * size with EncodedImage::isAcceptableSize before it allocates pixels. GIF takes two steps:
 * findGifImage finds the first image and its palette, then decodeLzw expands the codes into
 * palette indices, which decodeGif maps to colours.
 */
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>

namespace mxq
{

namespace
{
    /** Rows of 8-bit RGBA (or RGB) pixels, filled by a C library. It lives
        outside the function that calls setjmp, so nothing in it is lost
        when an error jumps back there.
    */
    struct DecodedPixels
    {
        int width = 0, height = 0, channels = 0;
        bool hasAlpha = false;
        std::vector<juce::uint8> bytes;

        bool allocate (juce::uint32 w, juce::uint32 h, int numChannels)
        {
            // Clamping to 2^30 keeps the cast to int in range, so any larger side reaches the
            // check as 2^30 and fails maxSide.
            if (! EncodedImage::isAcceptableSize ({ 0, 0, (int) juce::jmin<juce::uint32> (w, 1u << 30), (int) juce::jmin<juce::uint32> (h, 1u << 30) }))
                return false;

            width = (int) w;
            height = (int) h;
            channels = numChannels;
            // Only reached after the check, so this is at most maxPixels × channels bytes: 4096 ×
            // 4096 × 4 = 64 MB.
            bytes.assign ((size_t) width * (size_t) height * (size_t) channels, 0);
            return true;
        }

        // Gives the row pointers handed to png_read_image and jpeg_read_scanlines. y must be below
        // height.
        juce::uint8* row (int y)    { return bytes.data() + (size_t) y * (size_t) width * (size_t) channels; }

        juce::Image toImage() const
        {
            // JPEG rows have 3 channels and never give alpha. PNG rows always have 4, but the
            // fourth byte is only used when the file declared alpha or tRNS.
            const bool alpha = hasAlpha && channels == 4;
            // The image is not cleared, because the loop below writes every pixel.
            juce::Image image (alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
            const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                const auto* src = bytes.data() + (size_t) y * (size_t) width * (size_t) channels;

                for (int x = 0; x < width; ++x, src += channels)
                    out.setPixelColour (x, y, juce::Colour (src[0], src[1], src[2], alpha ? src[3] : (juce::uint8) 255));
            }

            return image;
        }
    };

    //==============================================================================
    struct PngSource
    {
        const juce::uint8* data;
        size_t size, pos = 0;
    };

    void pngRead (png_structp png, png_bytep dest, png_size_t length)
    {
        // This is the PngSource passed to png_set_read_fn in readPng.
        auto* source = static_cast<PngSource*> (png_get_io_ptr (png));

        // pos never passes size, so the subtraction cannot wrap. png_error goes to pngError, which
        // jumps away, so memcpy never reads past the data.
        if (source->size - source->pos < length)
            png_error (png, "truncated");

        std::memcpy (dest, source->data + source->pos, length);
        source->pos += length;
    }

    // Must not return into libpng: jumps straight back to the setjmp in readPng.
    [[noreturn]] void pngError (png_structp png, png_const_charp)
    {
        std::longjmp (png_jmpbuf (png), 1);
    }

    void pngWarning (png_structp, png_const_charp) {}

    bool readPng (png_structp png, png_infop info, PngSource& source, DecodedPixels& pixels,
                  std::vector<png_bytep>& rows)
    {
        // Nonzero only after pngError has jumped back. Returning false lets decodePng destroy the
        // structs.
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, &source, pngRead);
        // libpng raises an error on a larger header width or height before anything is allocated.
        png_set_user_limits (png, (png_uint_32) EncodedImage::maxSide, (png_uint_32) EncodedImage::maxSide);
        png_read_info (png, info);

        const auto colourType = png_get_color_type (png, info);
        const auto bitDepth = png_get_bit_depth (png, info);

        if (bitDepth == 16)
            png_set_strip_16 (png);

        if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid (png, info, PNG_INFO_tRNS))
            png_set_expand (png);

        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);

        pixels.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
        png_set_filler (png, 0xff, PNG_FILLER_AFTER);
        // Makes png_read_image run all interlace passes into the same rows.
        png_set_interlace_handling (png);
        // Applies the transforms so the rowbytes read below describe the output, not the file.
        png_read_update_info (png, info);

        // Rows must hold exactly 4 bytes per pixel (width 100 → 400 bytes). Otherwise libpng would
        // write rows of a different length than pixels allocated.
        if (png_get_rowbytes (png, info) != (size_t) png_get_image_width (png, info) * 4
             || ! pixels.allocate (png_get_image_width (png, info), png_get_image_height (png, info), 4))
            return false;

        // The row pointers live in the caller's vector, so they survive a jump.
        rows.resize ((size_t) pixels.height);

        for (int y = 0; y < pixels.height; ++y)
            rows[(size_t) y] = pixels.row (y);

        // Writes straight into pixels.bytes. A truncated stream errors in pngRead, and readPng
        // then returns false.
        png_read_image (png, rows.data());
        return true;
    }


    //==============================================================================
    struct GifReader : ByteReader
    {
        // One data sub-block: -1 when the bytes run out, else its length.
        int readDataBlock (juce::uint8* dest)
        {
            // With dest null the block is skipped. A length byte is at most 255, so dest needs 255
            // bytes.
            juce::uint8 length = 0;

            if (! readByte (length))
                return -1;

            if (length == 0)
                return 0;

            // A short block moves to the end, so every later read fails.
            if (remaining() < length)
            {
                pos = size;
                return -1;
            }

            if (dest != nullptr)
                std::memcpy (dest, data + pos, length);

            pos += length;
            return length;
        }
    };

    struct GifImage
    {
        // transparent is -1 when no graphic-control extension set one.
        int width = 0, height = 0, transparent = -1;
        bool interlaced = false;
        std::array<juce::PixelARGB, 256> palette {};
        size_t dataStart = 0;   // at the code-size byte
    };

    // numColours is 2 << (flags & 7), so 2 to 256, which always fits the array. When data runs
    // short, the remaining entries are left as they were.
    void readPalette (GifReader& in, std::array<juce::PixelARGB, 256>& palette, int numColours)
    {
        for (int i = 0; i < numColours; ++i)
        {
            juce::uint8 rgb[3] = {};

            if (! in.readBytes (rgb, 3))
                return;

            palette[(size_t) i].setARGB (0xff, rgb[0], rgb[1], rgb[2]);
        }
    }

    bool findGifImage (const juce::uint8* d, size_t n, GifImage& image)
    {
        GifReader in { { d, n } };
        juce::uint8 header[10];

        // Six signature bytes, then the little-endian screen width and height. A zero in either
        // gives no image.
        if (! in.readBytes (header, sizeof (header))
             || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0)
             || (header[6] | (header[7] << 8)) == 0 || (header[8] | (header[9] << 8)) == 0)
            return false;

        juce::uint8 flags[3];

        if (! in.readBytes (flags, 3))
            return false;

        // Bit 0x80 marks a global palette.
        if ((flags[0] & 0x80) != 0)
            readPalette (in, image.palette, 2 << (flags[0] & 7));

        for (;;)
        {
            juce::uint8 b = 0;

            // Reaching the trailer, or the end of the data, before any image descriptor means
            // there is no image.
            if (! in.readByte (b) || b == ';')
                return false;

            if (b == '!')
            {
                juce::uint8 type = 0;

                if (! in.readByte (type))
                    return false;

                // For a graphic-control extension, bit 0 of the first byte sets the transparent
                // flag and byte 3 holds its palette index. A failed read leaves the reader at the
                // end, so the next readByte returns false.
                if (type == 0xf9)
                {
                    juce::uint8 block[256] = {};

                    if (in.readDataBlock (block) < 0)
                        continue;

                    if ((block[0] & 1) != 0)
                        image.transparent = block[3];
                }

                int length = 0;

                // Skips the remaining sub-blocks up to the zero-length terminator.
                do { length = in.readDataBlock (nullptr); } while (length > 0);

                if (length < 0)
                    return false;

                continue;
            }

            // Any other byte is ignored, as the header describes.
            if (b != ',')
                continue;

            juce::uint8 descriptor[9];

            if (! in.readBytes (descriptor, sizeof (descriptor)))
                return false;

            // Bytes 0 to 3 are the image's position. Width and height follow, little-endian. In
            // byte 8, bit 0x40 is interlace and bit 0x80 is a local palette that overwrites the
            // global entries.
            image.width = descriptor[4] | (descriptor[5] << 8);
            image.height = descriptor[6] | (descriptor[7] << 8);
            image.interlaced = (descriptor[8] & 0x40) != 0;

            if ((descriptor[8] & 0x80) != 0)
                readPalette (in, image.palette, 2 << (descriptor[8] & 7));

            // decodeGif starts a new reader here, at the code-size byte.
            image.dataStart = in.pos;
            return image.width > 0 && image.height > 0;
        }
    }

    /** LZW codes into palette indices, at most out.size() of them. Stops at
        the end code, at the end of the data or at a code that cannot be.
    */
    void decodeLzw (GifReader& in, std::vector<juce::uint8>& out)
    {
        juce::uint8 minCodeSize = 0;

        // A code size outside 1 to 8 gives no output, and the indices stay 0.
        if (! in.readByte (minCodeSize) || minCodeSize < 1 || minCodeSize > 8)
            return;

        std::vector<juce::uint8> codes;

        for (;;)
        {
            juce::uint8 block[256];
            const auto length = in.readDataBlock (block);

            if (length <= 0)
                break;

            // All sub-blocks are joined into one bit stream.
            codes.insert (codes.end(), block, block + length);
        }

        constexpr int maxCodes = 4096;
        // For example, minCodeSize 8 gives clear 256, end 257, first new code 258, and 9-bit
        // codes.
        const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
        // Each entry is prefix code + suffix byte. prefix -1 marks a single-byte root. first holds
        // the string's first byte, so it can be found without walking the chain.
        std::vector<int> prefix (maxCodes, -1);
        std::vector<juce::uint8> suffix (maxCodes, 0), first (maxCodes, 0);
        std::vector<juce::uint8> stack;
        stack.reserve (maxCodes);

        for (int i = 0; i < clearCode; ++i)
            suffix[(size_t) i] = first[(size_t) i] = (juce::uint8) i;

        int codeSize = minCodeSize + 1, nextCode = clearCode + 2, previous = -1;
        size_t bitPos = 0, written = 0;
        const size_t totalBits = codes.size() * 8;

        auto emit = [&] (int code)
        {
            stack.clear();

            // Walks the chain from last byte to first. The cap keeps a looping chain from growing
            // the stack without end.
            for (int c = code; c >= 0 && stack.size() < (size_t) maxCodes; c = prefix[(size_t) c])
                stack.push_back (suffix[(size_t) c]);

            for (auto it = stack.rbegin(); it != stack.rend() && written < out.size(); ++it)
                out[written++] = *it;
        };

        // Stops when out is full or fewer bits are left than one whole code.
        while (written < out.size() && bitPos + (size_t) codeSize <= totalBits)
        {
            int code = 0;

            for (int bit = 0; bit < codeSize; ++bit, ++bitPos)
                code |= ((codes[bitPos >> 3] >> (bitPos & 7)) & 1) << bit;

            if (code == clearCode)
            {
                codeSize = minCodeSize + 1;
                nextCode = clearCode + 2;
                previous = -1;
                continue;
            }

            if (code == endCode)
                return;

            if (previous < 0)
            {
                // The first code after a clear must be a root, since there is no previous string
                // to extend.
                if (code >= clearCode)
                    return;

                emit (code);
                previous = code;
                continue;
            }

            juce::uint8 firstOfNew;

            // For a known code, the new entry's last byte is the first byte of code's string. For
            // code == nextCode, the string is previous plus its own first byte. Any other code
            // stops decoding.
            if (code < nextCode && (code < clearCode || code > endCode))
                firstOfNew = first[(size_t) code];
            else if (code == nextCode)
                firstOfNew = first[(size_t) previous];
            else
                return;

            // Once 4096 entries exist, no more are added and codes stay at 12 bits until a clear.
            if (nextCode < maxCodes)
            {
                prefix[(size_t) nextCode] = previous;
                suffix[(size_t) nextCode] = firstOfNew;
                first[(size_t) nextCode] = first[(size_t) previous];
                ++nextCode;

                // For example, 9-bit codes become 10 bits when nextCode reaches 512.
                if (nextCode == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }

            emit (code);
            previous = code;
        }
    }

    // Maps the index-th stored row to its place on screen. Height 10: pass 0 stores rows 0 and 8,
    // pass 1 row 4, pass 2 rows 2 and 6. So index 3 skips 2 and then 1 rows and lands on row 2.
    int interlacedRow (int index, int height)
    {
        static constexpr int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

        for (int pass = 0; pass < 4; ++pass)
        {
            const int rows = (height - starts[pass] + steps[pass] - 1) / steps[pass];

            if (index < rows)
                return starts[pass] + index * steps[pass];

            // rows can be zero or negative for short images, so nothing is added for such a pass.
            index -= juce::jmax (0, rows);
        }

        return height - 1;
    }

    //==============================================================================
    struct JpegErrors
    {
        // manager must come first: info->err points at it, and jpegError casts that pointer back
        // to JpegErrors.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    [[noreturn]] void jpegError (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
    }

    void jpegMessage (j_common_ptr, int) {}
    void jpegOutput (j_common_ptr) {}

    bool readJpeg (jpeg_decompress_struct& jpeg, JpegErrors& errors, const juce::uint8* data, size_t size,
                   DecodedPixels& pixels)
    {
        if (setjmp (errors.jump) != 0)
            return false;

        // Created inside the setjmp region, so errors during creation also land there. decodeJpeg
        // destroys it in every case.
        jpeg_create_decompress (&jpeg);
        jpeg_mem_src (&jpeg, data, (unsigned long) size);
        jpeg_read_header (&jpeg, TRUE);
        // Asking for RGB and computing the output size lets the size be checked before
        // jpeg_start_decompress.
        jpeg.out_color_space = JCS_RGB;
        jpeg_calc_output_dimensions (&jpeg);

        if (! pixels.allocate (jpeg.output_width, jpeg.output_height, 3))
            return false;

        jpeg_start_decompress (&jpeg);

        // Rows were allocated with 3 bytes per pixel, so any other output width is refused.
        if (jpeg.output_components != 3)
            return false;

        while (jpeg.output_scanline < jpeg.output_height)
        {
            JSAMPROW row = pixels.row ((int) jpeg.output_scanline);
            // One scanline per call, each written directly into its pixel row.
            jpeg_read_scanlines (&jpeg, &row, 1);
        }

        return true;
    }
}

juce::Image PictureDecoders::decodePng (const void* data, size_t numBytes)
{
    auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);

    if (png == nullptr)
        return {};

    auto* info = png_create_info_struct (png);
    PngSource source { static_cast<const juce::uint8*> (data), numBytes };
    DecodedPixels pixels;
    std::vector<png_bytep> rows;

    const bool ok = info != nullptr && readPng (png, info, source, pixels, rows);
    // Runs after readPng has returned, whether normally or through a jump, so the structs are
    // always freed.
    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);

    return ok ? pixels.toImage() : juce::Image();
}

juce::Image PictureDecoders::decodeJpeg (const void* data, size_t numBytes)
{
    jpeg_decompress_struct jpeg {};
    JpegErrors errors {};
    jpeg.err = jpeg_std_error (&errors.manager);
    // These replace libjpeg's default handlers. Errors now jump back to readJpeg, and messages are
    // dropped.
    errors.manager.error_exit = jpegError;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegOutput;

    DecodedPixels pixels;
    const bool ok = readJpeg (jpeg, errors, static_cast<const juce::uint8*> (data), numBytes, pixels);
    // Called even after a jump, which is why the error setup lives outside readJpeg.
    jpeg_destroy_decompress (&jpeg);

    return ok ? pixels.toImage() : juce::Image();
}

juce::Rectangle<int> PictureDecoders::findGifSize (const void* data, size_t numBytes)
{
    GifImage image;

    if (! findGifImage (static_cast<const juce::uint8*> (data), numBytes, image))
        return {};

    return { image.width, image.height };
}

juce::Image PictureDecoders::decodeGif (const void* data, size_t numBytes)
{
    const auto* d = static_cast<const juce::uint8*> (data);
    GifImage gif;

    // The size is checked before the index buffer below is allocated.
    if (! findGifImage (d, numBytes, gif) || ! EncodedImage::isAcceptableSize ({ gif.width, gif.height }))
        return {};

    // Indices the codes never reach stay 0, so they take palette entry 0.
    std::vector<juce::uint8> indices ((size_t) gif.width * (size_t) gif.height, 0);
    GifReader in { { d, numBytes, gif.dataStart } };
    decodeLzw (in, indices);

    const bool transparent = gif.transparent >= 0;
    // The image is cleared, so skipped transparent pixels stay fully transparent.
    juce::Image image (transparent ? juce::Image::ARGB : juce::Image::RGB, gif.width, gif.height, true);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

    for (int i = 0; i < gif.height; ++i)
    {
        // Indices are in stored order, while y is the row on screen.
        const int y = gif.interlaced ? interlacedRow (i, gif.height) : i;

        for (int x = 0; x < gif.width; ++x)
        {
            const auto index = indices[(size_t) i * (size_t) gif.width + (size_t) x];

            if (transparent && index == gif.transparent)
                continue;

            const auto& p = gif.palette[index];
            // The palette's alpha is ignored, so every drawn pixel is opaque.
            out.setPixelColour (x, y, juce::Colour (p.getRed(), p.getGreen(), p.getBlue()));
        }
    }

    return image;
}

} // namespace mxq
