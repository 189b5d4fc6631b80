#pragma once

namespace mxq
{

/** Checks bytes in juce::ValueTree's binary form before JUCE reads them.

    JUCE's reader believes every count it meets: a few bytes that declare two
    billion properties keep it busy for a long time, and strings without
    their terminator are read past their end. This walks the bytes the way
    the reader would and accepts them only when every count, string and value
    fits in what is left, every text is UTF-8 as JUCE writes it (a lone
    surrogate included), no tree repeats a property name, and nothing nests
    deeper than maxDepth.
*/
namespace TreeDataCheck
{
    constexpr int maxDepth = 64;

    bool isWellFormed (const void* data, size_t numBytes);

    /** Accepts exactly one tree of the given type whose properties are the
        given names, in that order, each holding a string: no other property,
        no other kind of value, no child and no byte after it. For records
        whose shape is fixed, so that JUCE reads nothing else.
    */
    bool isStringRecord (const void* data, size_t numBytes, const char* type,
                         std::initializer_list<const char*> propertyNames);
}

} // namespace mxq
