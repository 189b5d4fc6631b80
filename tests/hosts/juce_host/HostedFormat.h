#pragma once

#include "ExpectedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** One plug-in format as JUCE's host sees it, and how to load Zoli's bundle
    of that format. Another format is one more row in all(), with its JUCE
    host class (behind its JUCE_PLUGINHOST_ flag) in createFormat() and its
    bundle in PluginBundles.
*/
struct HostedFormat
{
    juce::String name;                 // JUCE's format name, also the test name
    expected::HostUnits units;         // how the host shows parameter values
    bool reportsVersion;               // JUCE's LV2 host leaves the version empty
    bool reportsLabels;                // JUCE's LV2 host has no parameter labels

    static std::vector<HostedFormat> all();

    std::unique_ptr<juce::AudioPluginFormat> createFormat() const;

    /** Zoli's description from its bundle, or an empty one with the reason in
        error.
    */
    juce::PluginDescription describe (juce::AudioPluginFormat&, juce::String& error) const;
};

/** A loaded instance of Zoli through one format, with the format object it
    needs to stay alive.
*/
struct HostedPlugin
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    static HostedPlugin load (const HostedFormat&);

    /** The host's parameter with this name, or nullptr. */
    juce::AudioProcessorParameter* parameter (const juce::String& name) const;

    /** Runs the test signal from the given position through the plug-in,
        in blocks of blockSize, and returns what came out.
    */
    juce::AudioBuffer<float> process (juce::int64 firstPosition, int numSamples, int blockSize = 512);

    /** Lets the host's message thread deliver what the plug-in reported. */
    static void pumpMessages();
};

std::ostream& operator<< (std::ostream&, const HostedFormat&);
