// Preset file bytes as the library reads them, then parsed as a preset.
// Whatever the bytes: an accepted text gives the state JUCE's own reader
// gives (on small text), and writing it out as a preset again gives text
// that parses back to the same tree. An input that
// starts with byte 1 is instead the recipe of a plug-in state to save as a
// preset file: a saved preset loads back as that state, and a refused one
// leaves no file.

#include "FuzzJuce.h"
#include "FuzzScratch.h"
#include "FuzzTree.h"
#include "JuceXmlReference.h"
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
        FuzzTarget (FuzzProcessor& processor, mxq::LibrarySuperRoot::Ptr library,
                    juce::Array<ConfigurationTarget*>& list, mxq::MessageRouter& router)
            : ConfigurationTarget (processor.parameters, library, identity(), list, router)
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

        juce::Result getDataFromPlugin (juce::ValueTree& state) override
        {
            state = stateToSave;
            return juce::Result::ok();
        }

        juce::Result setDataInPlugin (const juce::ValueTree& state) override
        {
            loaded = state.createCopy();
            return juce::Result::ok();
        }

        juce::ValueTree stateToSave, loaded;
    };

    FuzzTarget* target = nullptr;
    mxq::LibraryFile::Ptr folder;
    juce::File presetFile;

    void saveAndLoadBack (FuzzedDataProvider& in)
    {
        presetFile.deleteFile();
        target->stateToSave = FuzzTree::make (in, mxq::ConfigurationTarget::presetLimits.maxDepth + 2);
        target->loaded = {};

        const auto saved = target->savePreset (folder->getChild ("fuzz"));

        if (saved.failed())
        {
            if (presetFile.exists())
                fail ("a refused save left a file");

            if (saved.getErrorMessage().isEmpty())
                fail ("a refusal without a text");

            return;
        }

        const auto loaded = target->loadPreset (folder->getChild (presetFile.getFileName()));

        if (loaded.failed())
            fail ("a saved preset could not be loaded");

        // The plug-in gets what it saved, less the identity block.
        auto expected = target->stateToSave.createCopy();
        target->removeIdentBlock (expected);

        if (target->loaded.toXmlString() != expected.toXmlString())
            fail ("a saved preset loaded back differently");
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();

    // Never destroyed, like JUCE itself here: libFuzzer leaves through exit().
    auto* processor = new FuzzProcessor();
    auto* targets = new juce::Array<mxq::ConfigurationTarget*>();
    auto* router = new mxq::MessageRouter();

    const auto libraryFolder = fuzzScratchFolder().getChildFile ("presets");
    libraryFolder.createDirectory();
    presetFile = libraryFolder.getChildFile ("fuzz.preset");

    const auto library = mxq::LibrarySuperRoot::build ({ libraryFolder }, { "Fuzz presets" });
    folder = library->getFirstFolder();
    target = new FuzzTarget (*processor, library, *targets, *router);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == 1)
    {
        FuzzedDataProvider in (data + 1, size - 1);
        saveAndLoadBack (in);
        return 0;
    }

    if ((juce::int64) size > mxq::LibraryDiskFile::maxTextBytes)
        return 0;

    juce::String text;

    if (mxq::LibraryDiskOperations::decodeText (data, size, text).failed())
        return 0;

    // A refused text leaves the result alone and an accepted one never
    // carries an identity block by construction (the reader assigns only on
    // success, and every "__ident" child is removed); what is worth checking
    // is that the state is the one JUCE's own reader makes of the text, less
    // those blocks, on text small enough for JUCE's quadratic reader.
    juce::ValueTree tree;

    if (target->parsePreset (text, tree).failed())
        return 0;

    if (text.getNumBytesAsUTF8() <= 8192)
    {
        auto byJuce = mxq::test::readWithJuce (text.toRawUTF8(), text.getNumBytesAsUTF8());

        for (auto ident = byJuce.getChildWithName (mxq::ConfigurationTarget::identType); ident.isValid();
             ident = byJuce.getChildWithName (mxq::ConfigurationTarget::identType))
            byJuce.removeChild (ident, nullptr);

        if (mxq::test::exactForm (tree) != mxq::test::exactForm (byJuce))
            fail ("a preset read differently from JUCE's reader");
    }

    const auto written = target->createPresetXml (tree.createCopy());
    juce::ValueTree again;

    if (target->parsePreset (written, again).failed())
        fail ("a written preset was refused");

    // Written, as read, as text: read back, it is the same tree.
    if (mxq::test::exactForm (again) != mxq::test::exactForm (tree))
        fail ("a written preset read back differently");

    return 0;
}
