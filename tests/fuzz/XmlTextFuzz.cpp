// The XML checker on its own, under each reader's limits. Any bytes are
// checked; what passes must parse without trouble in JUCE's reader, and the
// tree it gives must be written back by the writers' check unless only the
// size limit stands in the way (raw characters may come back as longer
// references).
//
// The first byte picks the limits: the options file's, the presets', or a
// small set that inputs can reach the edges of.

#include "FuzzJuce.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "xml text fuzz: %s\n", what);
        std::abort();
    }

    // The presets' limits as the preset target keeps them; the fuzz program
    // links the base module only.
    constexpr mxq::XmlTextLimits limitSets[] = {
        mxq::AppOptions::fileLimits,
        { 8 * 1024 * 1024, 256 },
        { 512, 4 },
    };
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto& limits = limitSets[data[0] % std::size (limitSets)];
    const auto* text = reinterpret_cast<const char*> (data + 1);
    const auto numBytes = size - 1;

    const auto checked = mxq::checkXmlText (text, numBytes, limits);
    juce::String error;
    const auto element = mxq::parseCheckedXml (text, numBytes, limits, &error);

    if (checked.failed() && element != nullptr)
        fail ("text the check refused was parsed");

    if (element == nullptr)
    {
        if (error.isEmpty())
            fail ("a refusal without a reason");

        return 0;
    }

    const auto tree = juce::ValueTree::fromXml (*element);

    if (! tree.isValid())
        return 0;

    juce::String written;

    if (mxq::makeXmlTextThatReadsBack (tree, limits, written).failed()
         && tree.toXmlString().getNumBytesAsUTF8() <= limits.maxBytes)
        fail ("a tree that was read would not be written back");

    return 0;
}
