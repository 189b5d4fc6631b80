// Loads Zoli as a host would (VST3 bundle, or LV2 bundle and URI), opens its
// editor in a real window twice, checks it each time and closes it. With a
// screenshot name, each opening's window is saved beside it (name-1.png,
// name-2.png).
//   zoli_editor_window_host vst3 <Zoli.vst3> [screenshot.png]
//   zoli_editor_window_host lv2 <Zoli.lv2 bundle> <uri> [screenshot.png]
// Exit code 0 when every check passed.

#include "EditorWindowCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <iostream>

namespace
{
    std::unique_ptr<juce::AudioPluginFormat> makeFormat (const juce::String& kind)
    {
        if (kind == "vst3")
            return std::make_unique<juce::VST3PluginFormat>();

        if (kind == "lv2")
            return std::make_unique<juce::LV2PluginFormat>();

        return nullptr;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format,
                                                     const juce::String& identifier)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, identifier);

        if (found.isEmpty())
        {
            std::cerr << "no plug-in found at " << identifier << "\n";
            return nullptr;
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);

        if (instance == nullptr)
            std::cerr << "could not load " << identifier << ": " << error << "\n";

        return instance;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: zoli_editor_window_host vst3 <Zoli.vst3> [shot.png]\n"
                     "       zoli_editor_window_host lv2 <Zoli.lv2> <uri> [shot.png]\n";
        return 2;
    }

    editor_window::installXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI gui;

    const juce::String kind (argv[1]);
    juce::StringArray args;

    for (int i = 2; i < argc; ++i)
        args.add (argv[i]);

    const int needed = kind == "lv2" ? 2 : 1;
    const auto screenshot = args.size() > needed ? juce::File (args[needed]) : juce::File();

    // The format outlives the instance it makes.
    auto format = makeFormat (kind);

    if (format == nullptr || args.size() < needed)
        return 2;

    // An LV2 plug-in is found by its URI among the bundles of a folder.
    if (kind == "lv2")
        format->searchPathsForPlugins (juce::FileSearchPath (juce::File (args[0]).getParentDirectory().getFullPathName()), true);

    bool ok = true;

    {
        auto instance = load (*format, args[needed - 1]);

        if (instance == nullptr)
            return 1;

        instance->prepareToPlay (48000.0, 512);

        // Twice: closing must leave nothing behind that breaks the next opening.
        for (int round = 1; round <= 2; ++round)
        {
            const auto shot = screenshot == juce::File()
                                ? juce::File()
                                : screenshot.getSiblingFile (screenshot.getFileNameWithoutExtension()
                                                             + "-" + juce::String (round) + ".png");
            const auto result = editor_window::openCheckAndClose (*instance, shot);

            for (const auto& line : result.lines)
                std::cout << kind << " editor, opening " << round << ": " << line << "\n";

            ok = ok && result.ok;
        }

        instance->releaseResources();
        instance.reset();
        editor_window::runMessageLoop (200);
    }

    std::cout << (ok ? "all checks passed" : "some checks FAILED") << std::endl;
    return ok ? 0 : 1;
}
