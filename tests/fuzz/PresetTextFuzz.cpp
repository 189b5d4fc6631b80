// Preset file bytes as the library reads them, then parsed as a preset.
// Whatever the bytes: a refused text leaves the result tree alone; an
// accepted one never carries an identity block, and writing it out as a
// preset again gives text that parses back to the same tree.

#include "FuzzJuce.h"
#include "StubProcessor.h"

#include <mxq_plugin_vantor/mxq_plugin_vantor.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "preset text fuzz: %s\n", what);
        std::abort();
    }

    class FuzzProcessor : public zoli_test::StubProcessor
    {
    public:
        FuzzProcessor() : zoli_test::StubProcessor ("Preset fuzz"), parameters (*this, nullptr, "state", {}) {}

        juce::AudioProcessorValueTreeState parameters;
    };

    class FuzzTarget : public mxq::ConfigurationTarget
    {
    public:
        FuzzTarget (FuzzProcessor& processor, juce::Array<ConfigurationTarget*>& list, mxq::MessageRouter& router)
            : ConfigurationTarget (processor.parameters, new mxq::LibrarySuperRoot ({}), identity(), list, router)
        {
        }

        static Identity identity()
        {
            Identity id;
            id.targetName = "fuzz";
            id.typeTag = "zoli-fuzz";
            id.instanceTag = "fuzz";
            return id;
        }

        juce::ValueTree createInitialState() override                      { return {}; }
        juce::Result getDataFromPlugin (juce::ValueTree&) override          { return juce::Result::ok(); }
        juce::Result setDataInPlugin (const juce::ValueTree&) override      { return juce::Result::ok(); }
    };

    FuzzTarget* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();

    // Never destroyed, like JUCE itself here: libFuzzer leaves through exit().
    auto* processor = new FuzzProcessor();
    auto* targets = new juce::Array<mxq::ConfigurationTarget*>();
    auto* router = new mxq::MessageRouter();
    target = new FuzzTarget (*processor, *targets, *router);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if ((juce::int64) size > mxq::LibraryDiskFile::maxTextBytes)
        return 0;

    juce::String text;

    if (mxq::LibraryDiskOperations::decodeText (data, size, text).failed())
        return 0;

    juce::ValueTree tree ("untouched");
    const auto parsed = target->parsePreset (text, tree);

    if (parsed.failed())
    {
        if (! tree.hasType ("untouched"))
            fail ("a refused text changed the result tree");

        if (parsed.getErrorMessage().isEmpty())
            fail ("a refusal without a text");

        return 0;
    }

    if (! tree.isValid())
        fail ("an accepted text gave no tree");

    if (tree.getChildWithName (mxq::ConfigurationTarget::identType).isValid())
        fail ("an identity block reached the plug-in");

    const auto written = target->createPresetXml (tree.createCopy());
    juce::ValueTree again;

    if (target->parsePreset (written, again).failed())
        fail ("a written preset was refused");

    if (! again.isEquivalentTo (tree))
        fail ("a written preset read back differently");

    return 0;
}
