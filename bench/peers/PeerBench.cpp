/*
 * Benchmarks Zoli's LV2 and VST3 builds against other noise plug-ins, each loaded afresh at three
 * block sizes. main refuses to run when either format is missing or when an installed Zoli LV2
 * bundle would be found before the freshly built one, then points LV2 at the build folder. For
 * each block size and peer it loads and settles a HostedPlugin, prints the silence level and
 * settings at block 256, then either counts instructions for callgrind or registers a timed
 * benchmark and describes it to the RatioReporter. The plugins vector keeps each instance alive
 * while its registered benchmark holds a reference to it.
 */
#include "HostedPlugin.h"
#include "InstructionCount.h"
#include "PeerCase.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSizes[] = { 32, 256, 2048 };

    // Returns the first format whose name matches exactly, or null.
    juce::AudioPluginFormat* findFormat (juce::AudioPluginFormatManager& formats, const juce::String& name)
    {
        for (auto* format : formats.getFormats())
            if (format->getName() == name)
                return format;

        return nullptr;
    }

    // The host always looks in the standard LV2 folders first; a Zoli bundle
    // installed there would be measured in place of the one just built.
    juce::StringArray installedZoliBundles (juce::AudioPluginFormat& lv2)
    {
        juce::StringArray found;
        const auto locations = lv2.getDefaultLocationsToSearch();

        // Each default LV2 folder is searched recursively for manifest.ttl files naming the Zoli
        // URI in angle brackets, and the bundle folders holding them are returned.
        for (int i = 0; i < locations.getNumPaths(); ++i)
            for (const auto& manifest : locations[i].findChildFiles (juce::File::findFiles, true, "manifest.ttl"))
                if (manifest.loadFileAsString().contains ("<" ZOLI_LV2_URI ">"))
                    found.add (manifest.getParentDirectory().getFullPathName());

        return found;
    }

    std::string benchmarkName (const PeerCase& peer, int blockSize)
    {
        // For "Zoli (LV2) switched off" and 256: lowercased, stripped to letters, digits and
        // spaces, trimmed and underscored, giving "zoli_lv2_switched_off/block:256".
        auto key = peer.label.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 ").trim()
                       .replaceCharacter (' ', '_');
        return (key + "/block:" + juce::String (blockSize)).toStdString();
    }

    // --count-instructions: instead of timing, run one second of audio
    // through each case for callgrind (see count-instructions.sh).
    bool takeCountInstructionsFlag (int& argc, char** argv)
    {
        for (int i = 1; i < argc; ++i)
        {
            if (std::strcmp (argv[i], "--count-instructions") == 0)
            {
                // Shifts argc - i pointers down, which includes the null at argv[argc], so the
                // flag is gone before benchmark::Initialize would report it as unrecognised.
                std::memmove (argv + i, argv + i + 1, sizeof (char*) * (size_t) (argc - i));
                --argc;
                return true;
            }
        }

        return false;
    }

    void timeProcessBlock (benchmark::State& state, HostedPlugin& plugin)
    {
        for (auto _ : state)
            plugin.processBlock();

        // Sample-channels over output channels; as an inverted rate, per_sample_channel reads as
        // seconds per sample-channel.
        const auto sampleChannels = (double) state.iterations() * plugin.getBlockSize() * plugin.getNoiseChannels();
        state.SetItemsProcessed ((int64_t) sampleChannels);
        state.counters["per_sample_channel"] = benchmark::Counter (sampleChannels,
                                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

int main (int argc, char** argv)
{
    const bool countingInstructions = takeCountInstructionsFlag (argc, argv);
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Declared before the format manager and every plug-in, so it is destroyed after them.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    auto* lv2 = findFormat (formats, "LV2");

    // The peer cases load through both formats, so neither may be absent.
    if (lv2 == nullptr || findFormat (formats, "VST3") == nullptr)
    {
        std::fprintf (stderr, "this host was built without LV2 or VST3 support\n");
        return 1;
    }

    if (const auto shadows = installedZoliBundles (*lv2); ! shadows.isEmpty())
    {
        std::fprintf (stderr, "an installed Zoli LV2 bundle would hide the one just built: %s\n"
                              "remove it, or move it out of the LV2 folders, and run again\n",
                      shadows.joinIntoString (", ").toRawUTF8());
        return 1;
    }

    // The folder that holds the freshly built bundle.
    const auto builtBundles = juce::File (ZOLI_LV2_BINARY_DIR).getParentDirectory();
    // Only the build folder is scanned, with recursion and asynchronous scanning both off.
    lv2->searchPathsForPlugins (juce::FileSearchPath (builtBundles.getFullPathName()), false, false);

    const auto peers = makePeerCases();
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    RatioReporter reporter;
    bool allLoaded = true;

    std::printf ("Sample rate %.0f Hz. Output level for silent input, and the settings as each plug-in reports them:\n",
                 sampleRate);

    // Block size is the outer loop, so benchmarks register grouped by block size, each with its
    // own instance.
    for (const int blockSize : blockSizes)
    {
        for (const auto& peer : peers)
        {
            auto plugin = std::make_unique<HostedPlugin> (formats, peer, sampleRate, blockSize);

            if (plugin->error().isNotEmpty())
            {
                std::fprintf (stderr, "%s: %s\n", peer.label.toRawUTF8(), plugin->error().toRawUTF8());
                allLoaded = false;
                continue;
            }

            plugin->settle();

            // The level and settings are printed once per peer, at the middle block size of 256.
            if (blockSize == blockSizes[1])
                std::printf ("  %-36s %d ch  %7.2f dBFS  %s\n", peer.label.toRawUTF8(), plugin->getNoiseChannels(),
                             plugin->measureSilenceLevelDb(), plugin->describeSettings().joinIntoString (", ").toRawUTF8());

            const auto name = benchmarkName (peer, blockSize);

            if (countingInstructions)
            {
                // One second of blocks; at 2048 this is 24, and the name records 24 × 2048 × 2 =
                // 98304 sample-channels for two outputs.
                const int blocks = (int) std::ceil (sampleRate / blockSize);
                countInstructions (*plugin, blocks, name + "/sample-channels:"
                                                        + std::to_string ((long) blocks * blockSize * plugin->getNoiseChannels()));
                continue;
            }

            // The benchmark holds a reference to the plug-in, so it must be moved into plugins,
            // which outlives the run.
            benchmark::RegisterBenchmark (name.c_str(), timeProcessBlock, std::ref (*plugin));
            reporter.describe (name, peer.label.toStdString(), blockSize, peer.isReference);
            plugins.push_back (std::move (plugin));
        }
    }

    std::printf ("\n");
    std::fflush (stdout);

    // Counting registered no benchmarks, so it ends here; any plug-in that failed to load makes
    // the exit status 1.
    if (countingInstructions)
        return allLoaded ? 0 : 1;

    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    // Instances are released here, before the JUCE initialiser is destroyed at the end of main.
    plugins.clear();
    return allLoaded ? 0 : 1;
}
