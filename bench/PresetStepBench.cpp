#include <mxq_plugin_vantor/mxq_plugin_vantor.h>

#include <benchmark/benchmark.h>

#include "StubProcessor.h"

namespace
{
    /** A library folder of 2,000 presets in a temporary folder, deleted at the end. */
    struct LargePresetFolder
    {
        static constexpr int presetCount = 2000;

        LargePresetFolder()
            : root (juce::File::createTempFile ("zoli-preset-step"))
        {
            const auto folder = root.getChildFile ("User");
            folder.createDirectory();

            for (int i = 0; i < presetCount; ++i)
                folder.getChildFile ("Preset " + juce::String (i) + ".preset").replaceWithText ("<state/>");

            topLevel = mxq::LibraryDiskFile::createTopLevelFolder (folder, "User", nullptr);
        }

        ~LargePresetFolder()
        {
            topLevel = nullptr;
            root.deleteRecursively();
        }

        juce::File root;
        mxq::LibraryFile::Ptr topLevel;
    };

    /** One step forward from the last preset of a folder whose listing is
        cached: the step a preset button makes at the end of a large folder.
        The current preset is an entry of its own, as after a load, not the
        one in the listing. */
    void presetStepInCachedFolder (benchmark::State& state)
    {
        const LargePresetFolder library;
        mxq::ConfigurationTarget::FolderCache cache;
        cache.refresh (library.topLevel, "preset");

        const auto last = library.topLevel->getChild (cache.entries.getLast()->getName());

        for (auto _ : state)
        {
            auto next = cache.getSibling (last, "preset", 1);
            benchmark::DoNotOptimize (next);
        }

        if (cache.entries.size() != LargePresetFolder::presetCount)
            state.SkipWithError ("the folder was not listed whole");
    }
}

BENCHMARK (presetStepInCachedFolder)->Unit (benchmark::kMicrosecond);

namespace
{
    /** A plug-in target whose state is one empty tree: all a step needs. */
    class BenchPresetTarget : public mxq::ConfigurationTarget
    {
    public:
        BenchPresetTarget (juce::AudioProcessorValueTreeState& state, mxq::LibrarySuperRoot::Ptr library,
                           juce::Array<ConfigurationTarget*>& targets, mxq::MessageRouter& router)
            : ConfigurationTarget (state, std::move (library), makeIdentity(), targets, router)
        {
        }

        static Identity makeIdentity()
        {
            Identity identity;
            identity.targetName = "Bench";
            identity.typeTag = "zoli-bench";
            identity.instanceTag = "bench";
            return identity;
        }

        juce::ValueTree createInitialState() override                 { return juce::ValueTree ("state"); }
        juce::Result getDataFromPlugin (juce::ValueTree& s) override   { s = juce::ValueTree ("state"); return juce::Result::ok(); }
        juce::Result setDataInPlugin (const juce::ValueTree&) override { return juce::Result::ok(); }
    };

    /** A library folder T whose only presets are T/a.preset and T/z.preset,
        beside folders that link to each other: either seven folders each
        linking to all the others (every order of them is a route), or a
        chain of fourteen, each linking twice to the next (2^14 routes to the
        last). Every step between a and z goes through all of them. */
    struct LinkedFoldersLibrary
    {
        explicit LinkedFoldersLibrary (bool everyOrder)
            : root (juce::File::createTempFile ("zoli-linked-step")),
              processor ("Bench"),
              state (processor, nullptr, "state", {})
        {
            const auto top = root.getChildFile ("T");
            top.createDirectory();

            const auto link = [&] (const juce::String& from, const juce::String& to)
            {
                top.getChildFile (from).getParentDirectory().createDirectory();
                top.getChildFile (to).createDirectory();
                top.getChildFile (to).createSymbolicLink (top.getChildFile (from), false);
            };

            if (everyOrder)
            {
                for (int i = 0; i < 7; ++i)
                    for (int j = 0; j < 7; ++j)
                        if (i != j)
                            link ("F" + juce::String (i) + "/to" + juce::String (j), "F" + juce::String (j));
            }
            else
            {
                for (int k = 0; k < 14; ++k)
                    for (auto* name : { "x", "y" })
                        link ("D" + juce::String (k) + "/" + name, "D" + juce::String (k + 1));
            }

            target = std::make_unique<BenchPresetTarget> (state, mxq::LibrarySuperRoot::build ({ top }), targets, router);

            const auto folder = target->getLibraryRoot()->getChild ("T");
            first = folder->getChild ("a.preset");
            last = folder->getChild ("z.preset");
            target->savePreset (first);
            target->savePreset (last);
        }

        ~LinkedFoldersLibrary()
        {
            first = last = nullptr;
            target.reset();
            root.deleteRecursively();
        }

        juce::File root;
        zoli_test::StubProcessor processor;
        juce::AudioProcessorValueTreeState state;
        mxq::MessageRouter router;
        juce::Array<mxq::ConfigurationTarget*> targets;
        std::unique_ptr<BenchPresetTarget> target;
        mxq::LibraryFile::Ptr first, last;
    };

    /** One step that goes through every linked folder: forward from z,
        round to a; backward from a, which finds nothing before it. Arguments:
        the layout (1: every order of seven, 0: the double chain) and the
        direction (1: forward). */
    void presetStepThroughLinkedFolders (benchmark::State& bench)
    {
        LinkedFoldersLibrary library (bench.range (0) != 0);
        const bool forward = bench.range (1) != 0;
        const auto from = forward ? library.last : library.first;

        for (auto _ : bench)
        {
            library.target->setCurrentFile (from);
            forward ? library.target->loadNextPreset() : library.target->loadPreviousPreset();
        }

        const auto current = library.target->getCurrentFile();

        if (current == nullptr || ! current->isSameAs (library.first))
            bench.SkipWithError ("the step did not reach the first preset");
    }
}

BENCHMARK (presetStepThroughLinkedFolders)
    ->ArgsProduct ({ { 1, 0 }, { 1, 0 } })
    ->ArgNames ({ "everyOrder", "forward" })
    ->Unit (benchmark::kMillisecond);
