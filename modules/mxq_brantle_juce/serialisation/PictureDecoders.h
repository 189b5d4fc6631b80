#pragma once

namespace mxq
{

/** PNG and JPEG decoding that survives bad files.

    JUCE's own loaders hand libpng and libjpeg error handlers that return
    into the library instead of leaving it, so with the system's libraries a
    damaged file crashes the process. These give a null image instead, and
    refuse pictures larger than EncodedImage allows.
*/
namespace PictureDecoders
{
    juce::Image decodePng (const void* data, size_t numBytes);
    juce::Image decodeJpeg (const void* data, size_t numBytes);
}

} // namespace mxq
