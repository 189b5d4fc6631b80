#pragma once

namespace mxq
{

/** Checks on image bytes from outside, made before JUCE's decoders see them.

    JUCE's text decoder trusts the byte count at the start of the text (a
    negative count makes it throw), and its image loaders allocate whatever
    size a picture declares. These checks keep both within bounds, so that a
    bad picture is simply no picture.
*/
namespace EncodedImage
{
    /** Largest picture file accepted, in bytes. */
    constexpr size_t maxFileBytes = 32 * 1024 * 1024;

    /** Largest picture accepted: neither side above maxSide, and no more
        than maxPixels in all (64 MB of 32-bit pixels).
    */
    constexpr int maxSide = 16384;
    constexpr juce::int64 maxPixels = (juce::int64) 4096 * 4096;

    /** Decodes text made by juce::MemoryBlock::toBase64Encoding: a decimal
        byte count, a ".", then exactly the characters that many bytes need,
        all from JUCE's alphabet. Returns false, leaving out empty, for any
        other text or for more than maxFileBytes.
    */
    bool decodeText (const juce::String& text, juce::MemoryBlock& out);

    /** The size declared by the picture that JUCE's loader would pick for
        these bytes (PNG, JPEG or GIF), read the way that loader reads it.
        An empty rectangle when no loader takes the bytes or the declaration
        cannot be read.
    */
    juce::Rectangle<int> findDeclaredSize (const void* data, size_t numBytes);

    /** True when a picture of this size may be decoded. */
    bool isAcceptableSize (juce::Rectangle<int> size);

    /** Decodes text as above into a picture: a null image unless the text,
        the bytes and the declared size all pass.
    */
    juce::Image load (const juce::String& text);
}

} // namespace mxq
