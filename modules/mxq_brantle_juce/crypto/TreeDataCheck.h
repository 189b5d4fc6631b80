#pragma once

namespace mxq
{

/** Checks bytes in juce::ValueTree's binary form before JUCE reads them.

    JUCE's reader believes every count it meets: a few bytes that declare two
    billion properties keep it busy for a long time, and strings without
    their terminator are read past their end. This walks the bytes the way
    the reader would and accepts them only when every count, string and value
    fits in what is left, every text is valid UTF-8, and nothing nests deeper
    than maxDepth.
*/
namespace TreeDataCheck
{
    constexpr int maxDepth = 64;

    bool isWellFormed (const void* data, size_t numBytes);
}

} // namespace mxq
