#pragma once

#include "ExpectedPlugin.h"

#include <vector>

/** One plug-in format as Ardour loads it. Another format is one more row in
    all(), once PluginBundles knows where its binary is.
*/
struct ArdourFormat
{
    juce::String pluginType;     // the name in ARDOUR.PluginType
    juce::String bundleFormat;   // the format name PluginBundles knows it by
    juce::String pluginId;       // what Ardour looks the plug-in up by
    juce::String folder;         // where under $HOME Ardour looks for it
    juce::String scanner;        // Ardour's scanner to run first; empty if none
    expected::HostUnits units;   // the units of Ardour's controls for it

    static std::vector<ArdourFormat> all();
};

std::ostream& operator<< (std::ostream&, const ArdourFormat&);
