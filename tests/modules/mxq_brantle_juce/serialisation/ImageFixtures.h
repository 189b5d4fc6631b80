#pragma once

#include <mxq_brantle_juce/mxq_brantle_juce.h>

/** Pictures made on the spot for the serialisation tests and the fuzz seeds. */
namespace ImageFixtures
{
    /** A picture with a distinct colour in every pixel. */
    juce::Image makePattern (int width, int height, bool withAlpha);

    juce::MemoryBlock writePng (const juce::Image&);
    juce::MemoryBlock writeJpeg (const juce::Image&);

    /** A GIF of the given four-colour palette (0xRRGGBB) and one palette
        index per pixel, row by row.
    */
    juce::MemoryBlock writeGif (int width, int height, const std::array<juce::uint32, 4>& palette,
                                const std::vector<int>& indices);

    /** A PNG of just its signature and header chunk, declaring a size. */
    juce::MemoryBlock pngHeaderDeclaring (juce::uint32 width, juce::uint32 height);

    /** Start of a JPEG with a frame header declaring a size. */
    juce::MemoryBlock jpegHeaderDeclaring (int width, int height);

    /** A GIF whose first image declares a size. */
    juce::MemoryBlock gifDeclaring (int width, int height);

    /** A tree holding the bytes as the "image" property. */
    juce::ValueTree treeWithImageBytes (const juce::MemoryBlock&);
}
