// Arbitrary bytes as the options file: loading must never hang, crash or
// allocate without bound, and what loads must save and load back the same.

#include "FuzzJuce.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Removed when libFuzzer exits.
    static const juce::TemporaryFile temporary (".xml");
    const auto& file = temporary.getFile();

    if (! file.replaceWithData (data, size))
        return 0;

    const auto tree = mxq::AppOptions::loadOptionsTree (file);

    if (tree.isValid())
    {
        if (mxq::AppOptions::saveOptionsTree (file, tree).failed())
            abort();

        if (! mxq::AppOptions::loadOptionsTree (file).isEquivalentTo (tree))
            abort();
    }

    return 0;
}
