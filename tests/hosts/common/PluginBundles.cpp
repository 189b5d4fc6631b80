/*
 * Finds the plug-in bundle for a format, preferring a path from the environment over one compiled
 * into the build.
 */
#include "PluginBundles.h"

namespace PluginBundles
{
    // Empty when the build defines no path for the format.
    static juce::String builtBundle (const juce::String& format)
    {
       #ifdef ZOLI_BUILT_VST3
        if (format == "VST3") return ZOLI_BUILT_VST3;
       #endif
       #ifdef ZOLI_BUILT_LV2
        if (format == "LV2") return ZOLI_BUILT_LV2;
       #endif
       #ifdef ZOLI_BUILT_VST
        if (format == "VST") return ZOLI_BUILT_VST;
       #endif
        return {};
    }

    juce::File locate (const juce::String& format)
    {
        const auto chosen = juce::SystemStats::getEnvironmentVariable ("ZOLI_TEST_" + format.toUpperCase(), {});
        const auto path = chosen.isNotEmpty() ? chosen : builtBundle (format);
        // A relative path is resolved from the current working directory; with no path at all, the
        // result is an empty File.
        return path.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (path) : juce::File();
    }
}
