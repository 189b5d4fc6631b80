// The XML checker and the reader that rides on it, under each reader's
// limits. Any bytes are checked; the reader takes exactly what the check
// takes and never changes its result otherwise; on small text it gives the
// very tree JUCE's own reader gives (JUCE's takes time quadratic in
// references, so large text is left to the unit tests). What was read, the
// framework's writer writes as JUCE's writer does, and the writers' check
// writes back unless only the size limit stands in the way (raw characters
// may come back as longer references).
//
// The first byte picks the limits: the options file's, the presets', or a
// small set that inputs can reach the edges of.

#include "FuzzJuce.h"
#include "JuceXmlReference.h"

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

    // Small enough for JUCE's reader and writer to be quick on anything.
    constexpr size_t compareWithJuceUpTo = 8192;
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
    juce::ValueTree tree ("untouched");
    const auto read = mxq::readXmlTree (text, numBytes, limits, tree);

    if (checked.wasOk() != read.wasOk())
        fail ("the reader and the check disagree");

    if (read.failed())
    {
        if (! tree.hasType ("untouched"))
            fail ("a refused text changed the result");

        return 0;
    }

    if (! tree.isValid())
        fail ("an accepted text gave no tree");

    const bool small = numBytes <= compareWithJuceUpTo;

    if (small && mxq::test::exactForm (tree) != mxq::test::exactForm (mxq::test::readWithJuce (text, numBytes)))
        fail ("the reader and JUCE's reader made different trees");

    std::string written;
    juce::String problem;

    if (mxq::XmlTreeWriter::write (tree, std::numeric_limits<size_t>::max() - 64, written, problem) != mxq::XmlTreeWriter::Outcome::written)
        fail ("a tree that was read could not be written");

    if (small && juce::String::fromUTF8 (written.data(), (int) written.size()) != tree.toXmlString())
        fail ("the writer and JUCE's writer wrote different text");

    juce::String checkedText;

    if (mxq::makeXmlTextThatReadsBack (tree, limits, checkedText).failed() && written.size() <= limits.maxBytes)
        fail ("a tree that was read would not be written back");

    return 0;
}
