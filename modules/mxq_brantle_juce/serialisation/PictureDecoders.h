#pragma once

namespace mxq
{

/** PNG, JPEG and GIF decoding that survives bad files.

    JUCE's own loaders hand libpng and libjpeg error handlers that return
    into the library instead of leaving it, so with the system's libraries a
    damaged file crashes the process; its GIF reader indexes outside its
    tables on bad codes. These give a null image instead, and refuse pictures
    larger than EncodedImage allows.
*/
namespace PictureDecoders
{
    juce::Image decodePng (const void* data, size_t numBytes);
    juce::Image decodeJpeg (const void* data, size_t numBytes);

    /** Reads the first image of a GIF the way JUCE's reader picks it: the
        screen size must be set, extensions are skipped, and stray bytes
        before an image descriptor are ignored. A transparent colour comes
        from a graphic-control extension before it.
    */
    juce::Image decodeGif (const void* data, size_t numBytes);

    /** The size of the image decodeGif would read; empty when there is none. */
    juce::Rectangle<int> findGifSize (const void* data, size_t numBytes);
}

} // namespace mxq
