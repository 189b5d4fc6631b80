#include <mxq_plugin_vantor/mxq_plugin_vantor.h>

#include <benchmark/benchmark.h>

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
