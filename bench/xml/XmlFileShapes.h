#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Options files and presets of one size in different shapes: what a file
    of that size costs to open depends on its shape only through the reader.
*/
namespace XmlFileShapes
{
    enum class Shape
    {
        plainText,          // one long value without a reference
        ampersands,         // one value of "&amp;" only
        tabs,               // one value of "&#9;" only
        cjkByTheWriter,     // one value of CJK characters, as the framework writes them (numeric references)
        manyOptions         // 131,071 short options, and nothing else
    };

    const char* nameOf (Shape);

    /** The text of a file of exactly `bytes` bytes (within a few for the
        shapes written by the writer) whose document element has the type.
        manyOptions has a size of its own; the others are padded to any
        size from a few hundred bytes up.
    */
    std::string make (Shape, size_t bytes, const char* type);

    /** The size of the manyOptions file. */
    size_t sizeOfManyOptions();
}
