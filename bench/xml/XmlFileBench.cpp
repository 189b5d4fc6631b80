// Opening options files and presets of one size in several shapes, through
// the readers' own paths, and saving one changed option of a file of many
// options; the ratios to plain text of the same size (and of the save to the
// open of the same file) are printed at the end.

#include "RatioTable.h"
#include "StubProcessor.h"
#include "XmlFileShapes.h"

#include <mxq_plugin_vantor/mxq_plugin_vantor.h>

#include <benchmark/benchmark.h>

namespace
{
    using XmlFileShapes::Shape;

    // In memory where the system has it, so that the disk's syncing does not
    // drown what is measured.
    juce::File scratchFolder()
    {
        // Created on the first call and returned unchanged afterwards. The random suffix keeps
        // runs that overlap from sharing files, and main deletes the folder once every benchmark
        // has run.
        static const auto folder = []
        {
            // Falls back to the temporary directory wherever this path is not a directory.
            const juce::File shared ("/dev/shm");
            const auto parent = shared.isDirectory() ? shared : juce::File::getSpecialLocation (juce::File::tempDirectory);
            auto f = parent.getChildFile ("zoli-xml-bench-" + juce::Uuid().toString());
            f.createDirectory();
            return f;
        }();

        return folder;
    }

    juce::File writeShape (const juce::String& fileName, const std::string& text)
    {
        // Overwrites any earlier file of the same name in the scratch folder.
        const auto file = scratchFolder().getChildFile (fileName);
        file.replaceWithData (text.data(), text.size());
        return file;
    }

    // Entry always succeeds, so each save is timed without any wait for another process.
    struct FreeLock : mxq::CrossProcessLock
    {
        bool enter (int) override    { return true; }
        void exit() override         {}
    };

    //==============================================================================
    void openOptionsFile (benchmark::State& state, Shape shape)
    {
        // Every shape is made at manyOptions' own size, so the open times compare files of equal
        // length.
        const auto bytes = XmlFileShapes::sizeOfManyOptions();
        const auto file = writeShape ("options-" + juce::String ((int) shape) + ".xml", XmlFileShapes::make (shape, bytes, "state"));

        // One read before timing: a file the reader rejects marks the case as an error instead of
        // timing a failure.
        if (! mxq::AppOptions::loadOptionsTree (file).isValid())
            state.SkipWithError ("the file was not read");

        for (auto _ : state)
        {
            auto tree = mxq::AppOptions::loadOptionsTree (file);
            benchmark::DoNotOptimize (tree);
        }

        // Reports the size actually written, which for writer-made shapes may differ from the size
        // asked for by a few bytes.
        state.counters["bytes"] = (double) file.getSize();
    }

    void saveOneChangedOption (benchmark::State& state)
    {
        // The size argument is 0 because manyOptions ignores it.
        const auto file = writeShape ("options-save.xml", XmlFileShapes::make (Shape::manyOptions, 0, "state"));
        mxq::AppOptions store (file, std::make_unique<FreeLock>(), nullptr);

        // The count must match the number of options the file was built with; fewer means the
        // reader lost some.
        if (store.getOptions().getNumProperties() != 131071)
            state.SkipWithError ("the file was not read");

        int value = 0;

        for (auto _ : state)
        {
            // The value changes on every iteration, so each save has a real change to write.
            store.getOptions().setProperty ("abc", ++value, nullptr);
            store.save();
        }

        store.stopTimer();

        // Reads the file back to confirm that the last value reached the disk.
        if (mxq::AppOptions::loadOptionsTree (file)["abc"] != juce::var (value))
            state.SkipWithError ("the change was not saved");
    }

    //==============================================================================
    class BenchProcessor : public zoli_test::StubProcessor
    {
    public:
        // The tree type "state" is the same document element type the preset text is made with.
        BenchProcessor() : zoli_test::StubProcessor ("Preset bench"), parameters (*this, nullptr, "state", {}) {}
        juce::AudioProcessorValueTreeState parameters;
    };

    class BenchTarget : public mxq::ConfigurationTarget
    {
    public:
        BenchTarget (BenchProcessor& processor, mxq::LibrarySuperRoot::Ptr library,
                     juce::Array<ConfigurationTarget*>& list, mxq::MessageRouter& router)
            : ConfigurationTarget (processor.parameters, library, { "bench", "zoli-bench", "bench", "preset" }, list, router) {}

        // The plug-in side is stubbed: it has no initial state and every transfer succeeds, so
        // only the target's own handling of the file is timed.
        juce::ValueTree createInitialState() override                   { return {}; }
        juce::Result getDataFromPlugin (juce::ValueTree&) override       { return juce::Result::ok(); }
        juce::Result setDataInPlugin (const juce::ValueTree&) override   { return juce::Result::ok(); }
    };

    void openPreset (benchmark::State& state, Shape shape)
    {
        // Presets use a fixed 8,000,000 bytes, independent of the options file size.
        constexpr size_t bytes = 8 * 1000 * 1000;
        // One folder per shape, so each library holds exactly the one preset looked up below.
        const auto folder = scratchFolder().getChildFile ("presets-" + juce::String ((int) shape));
        folder.createDirectory();
        const auto file = folder.getChildFile ("shape.preset");
        const auto text = XmlFileShapes::make (shape, bytes, "state");
        file.replaceWithData (text.data(), text.size());

        BenchProcessor processor;
        juce::Array<mxq::ConfigurationTarget*> targets;
        mxq::MessageRouter router;
        const auto library = mxq::LibrarySuperRoot::build ({ folder }, { "Bench" });
        BenchTarget target (processor, library, targets, router);
        const auto entry = library->getFirstFolder()->getChild ("shape.preset");

        // A first load outside the loop turns a preset that fails to read into a skipped case.
        if (target.loadPreset (entry).failed())
            state.SkipWithError ("the preset was not read");

        for (auto _ : state)
            benchmark::DoNotOptimize (target.loadPreset (entry));

        state.counters["bytes"] = (double) file.getSize();
    }

    // The preset benchmarks use every shape except manyOptions.
    const Shape referenceShapes[] = { Shape::plainText, Shape::ampersands, Shape::tabs, Shape::cjkByTheWriter };
}

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Kept alive until main returns, so it covers every benchmark run by RunSpecifiedBenchmarks
    // below.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    RatioTable table;

    // Gives names such as "openOptionsFile/plain text", and RatioTable later finds the times under
    // exactly these strings.
    auto nameOf = [] (const char* kind, Shape shape) { return std::string (kind) + "/" + XmlFileShapes::nameOf (shape); };

    for (const auto shape : { Shape::plainText, Shape::ampersands, Shape::tabs, Shape::cjkByTheWriter, Shape::manyOptions })
    {
        benchmark::RegisterBenchmark (nameOf ("openOptionsFile", shape).c_str(), openOptionsFile, shape)->Unit (benchmark::kMillisecond);
        // The plain-text row divides the case by itself and should print 1.00.
        table.addRatio ("options file, " + std::string (XmlFileShapes::nameOf (shape)) + " / plain text",
                        nameOf ("openOptionsFile", shape), nameOf ("openOptionsFile", Shape::plainText));
    }

    // This name must match the string passed to addRatio just below, or that row is skipped.
    benchmark::RegisterBenchmark ("saveOneChangedOption/131,071 short options", saveOneChangedOption)->Unit (benchmark::kMillisecond);
    table.addRatio ("save of one option / open of the same file",
                    "saveOneChangedOption/131,071 short options", nameOf ("openOptionsFile", Shape::manyOptions));

    for (const auto shape : referenceShapes)
    {
        benchmark::RegisterBenchmark (nameOf ("openPreset", shape).c_str(), openPreset, shape)->Unit (benchmark::kMillisecond);
        table.addRatio ("preset, " + std::string (XmlFileShapes::nameOf (shape)) + " / plain text",
                        nameOf ("openPreset", shape), nameOf ("openPreset", Shape::plainText));
    }

    // The table is the display reporter, so it prints the console output as well as the ratios.
    benchmark::RunSpecifiedBenchmarks (&table);
    benchmark::Shutdown();
    // Runs after every benchmark has finished with its files, and removes the one folder every
    // call returned.
    scratchFolder().deleteRecursively();
    return 0;
}
