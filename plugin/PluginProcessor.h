#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "HighPassFilter.h"
#include "LinearSmoother.h"
#include "NoiseGenerator.h"
#include "ParameterTable.h"

#include <array>

/** Zoli: mixes high-passed 1/f noise into every input channel, with a noise
    level, a master level and a smoothed on/off switch.
*/
class ZoliAudioProcessor : public juce::AudioProcessor
{
public:
    /** Channels the noise path can serve; wider blocks pass untouched. */
    static constexpr int maxChannels = 8;

    ZoliAudioProcessor();
    ~ZoliAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    // The tree the parameters take as their state once all three exist.
    juce::ValueTree stateTree { "state" };

public:
    /** The three parameters by id, for the editor's attachments. */
    juce::AudioProcessorValueTreeState parameters { *this, nullptr };

private:
    std::array<NoiseGenerator, maxChannels> noiseGenerators {};
    std::array<HighPassFilter, maxChannels> highPassFilters {};
    LinearSmoother masterSmoother, noiseLevelSmoother, enableSmoother;

    // One stretch of a block at a time, with its smoothed gains worked out
    // ahead. A fixed size keeps the audio path free of allocation whatever
    // block size the host sends.
    static constexpr int chunkSamples = 256;
    std::array<float, chunkSamples> noiseLevelChunk {}, masterChunk {}, enableChunk {};

    // Where the parameters' raw values live, found once: the parameters exist
    // for the processor's whole life, and a search by id in every block would
    // cost more than a switched-off block does otherwise.
    std::atomic<float>* enableValue = nullptr;
    std::atomic<float>* noiseLevelValue = nullptr;
    std::atomic<float>* masterValue = nullptr;

    void holdRawValue (const ParameterTable::Definition&, float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoliAudioProcessor)
};
