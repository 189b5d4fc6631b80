#pragma once

#include "PeerCase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** One loaded plug-in with its own buffer, prepared for one sample rate and
    block size and set up as its PeerCase says.
*/
class HostedPlugin
{
public:
    /** Loads and prepares the plug-in; check error() afterwards. */
    HostedPlugin (juce::AudioPluginFormatManager&, const PeerCase&, double sampleRate, int blockSize);
    ~HostedPlugin();

    const juce::String& error() const noexcept { return loadError; }

    /** Processes one block in place. */
    void processBlock();

    int getBlockSize() const noexcept { return blockSize; }

    /** The channels that carry noise: every output channel. */
    int getNoiseChannels() const noexcept;

    /** Runs the plug-in long enough for every ramp to settle. */
    void settle();

    /** RMS in dB relative to full scale of what the plug-in puts out for
        silence over one second, over all its output channels.
    */
    double measureSilenceLevelDb();

    /** Each setting as the plug-in reports it back. */
    juce::StringArray describeSettings() const;

private:
    juce::AudioProcessorParameter* findParameter (const juce::String& key) const;

    const PeerCase& peer;
    double sampleRate;
    int blockSize;
    juce::String loadError;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
