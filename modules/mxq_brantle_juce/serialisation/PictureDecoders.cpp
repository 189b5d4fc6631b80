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
            if (! EncodedImage::isAcceptableSize ({ 0, 0, (int) juce::jmin<juce::uint32> (w, 1u << 30), (int) juce::jmin<juce::uint32> (h, 1u << 30) }))
                return false;

            width = (int) w;
            height = (int) h;
            channels = numChannels;
            bytes.assign ((size_t) width * (size_t) height * (size_t) channels, 0);
            return true;
        }

        juce::uint8* row (int y)    { return bytes.data() + (size_t) y * (size_t) width * (size_t) channels; }

        juce::Image toImage() const
        {
            const bool alpha = hasAlpha && channels == 4;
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
        auto* source = static_cast<PngSource*> (png_get_io_ptr (png));

        if (source->size - source->pos < length)
            png_error (png, "truncated");

        std::memcpy (dest, source->data + source->pos, length);
        source->pos += length;
    }

    [[noreturn]] void pngError (png_structp png, png_const_charp)
    {
        std::longjmp (png_jmpbuf (png), 1);
    }

    void pngWarning (png_structp, png_const_charp) {}

    bool readPng (png_structp png, png_infop info, PngSource& source, DecodedPixels& pixels,
                  std::vector<png_bytep>& rows)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, &source, pngRead);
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
        png_set_interlace_handling (png);
        png_read_update_info (png, info);

        if (png_get_rowbytes (png, info) != (size_t) png_get_image_width (png, info) * 4
             || ! pixels.allocate (png_get_image_width (png, info), png_get_image_height (png, info), 4))
            return false;

        rows.resize ((size_t) pixels.height);

        for (int y = 0; y < pixels.height; ++y)
            rows[(size_t) y] = pixels.row (y);

        png_read_image (png, rows.data());
        return true;
    }

    //==============================================================================
    struct JpegErrors
    {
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

        jpeg_create_decompress (&jpeg);
        jpeg_mem_src (&jpeg, data, (unsigned long) size);
        jpeg_read_header (&jpeg, TRUE);
        jpeg.out_color_space = JCS_RGB;
        jpeg_calc_output_dimensions (&jpeg);

        if (! pixels.allocate (jpeg.output_width, jpeg.output_height, 3))
            return false;

        jpeg_start_decompress (&jpeg);

        if (jpeg.output_components != 3)
            return false;

        while (jpeg.output_scanline < jpeg.output_height)
        {
            JSAMPROW row = pixels.row ((int) jpeg.output_scanline);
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
    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);

    return ok ? pixels.toImage() : juce::Image();
}

juce::Image PictureDecoders::decodeJpeg (const void* data, size_t numBytes)
{
    jpeg_decompress_struct jpeg {};
    JpegErrors errors {};
    jpeg.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegError;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = jpegOutput;

    DecodedPixels pixels;
    const bool ok = readJpeg (jpeg, errors, static_cast<const juce::uint8*> (data), numBytes, pixels);
    jpeg_destroy_decompress (&jpeg);

    return ok ? pixels.toImage() : juce::Image();
}

} // namespace mxq
