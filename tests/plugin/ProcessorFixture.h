#pragma once

#include "PluginProcessor.h"
#include "ReferenceModel.h"

#include <gtest/gtest.h>

#include <cstring>

/** A processor with its buses switched on, as every wrapper leaves it, side by
    side with the reference model replaying the same white source.
*/
class ProcessorFixture : public ::testing::Test
{
protected:
    ZoliAudioProcessor processor;
    juce::MidiBuffer midi;
    juce::Random signal { 0x5eed };
    reference::Lcg white;
    reference::Zoli model { white };
    int numInputs = 2, numOutputs = 2;

    void SetUp() override
    {
        processor.enableAllBuses();
        white = reference::captureSystemRandom();
    }

    void setLayout (int inputs, int outputs, double sampleRate = 48000.0, int blockSize = 512)
    {
        processor.setPlayConfigDetails (inputs, outputs, sampleRate, blockSize);
        ASSERT_EQ (processor.getTotalNumInputChannels(), inputs);
        ASSERT_EQ (processor.getTotalNumOutputChannels(), outputs);
        numInputs = inputs;
        numOutputs = outputs;
    }

    void prepare (double sampleRate, int blockSize = 512)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        model.prepare (sampleRate);
    }

    float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A block of random input, with recognisable garbage in the outputs that
        have no input.
    */
    juce::AudioBuffer<float> makeBlock (int numSamples)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (1, juce::jmax (numInputs, numOutputs)), numSamples);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, channel < numInputs ? signal.nextFloat() * 2.0f - 1.0f : 7.0f);

        return buffer;
    }

    static std::vector<std::vector<float>> toVectors (const juce::AudioBuffer<float>& buffer)
    {
        std::vector<std::vector<float>> channels;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            channels.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples());

        return channels;
    }

    /** Runs one block through both and expects identical bits everywhere. */
    void processAndCompare (int numSamples)
    {
        auto buffer = makeBlock (numSamples);
        auto expected = toVectors (buffer);

        processor.processBlock (buffer, midi);
        model.process (expected, (size_t) numSamples, numInputs, numOutputs, raw (ParameterTable::enable.id), raw (ParameterTable::noiseLevel.id), raw (ParameterTable::master.id));

        expectSameBits (buffer, expected);
    }

    static void expectSameBits (const juce::AudioBuffer<float>& actual, const std::vector<std::vector<float>>& expected)
    {
        for (int channel = 0; channel < actual.getNumChannels(); ++channel)
        {
            for (int i = 0; i < actual.getNumSamples(); ++i)
            {
                const float a = actual.getSample (channel, i), e = expected[(size_t) channel][(size_t) i];

                if (std::memcmp (&a, &e, sizeof (float)) != 0)
                {
                    ADD_FAILURE() << "channel " << channel << ", sample " << i << ": got " << a << ", expected " << e;
                    return;
                }
            }
        }
    }

    /** True when the next draw of the process-wide generator is the one the
        model expects, i.e. nothing has drawn since the model last did.
    */
    bool generatorUntouchedSinceModel()
    {
        auto copy = white;
        const bool same = (uint32_t) juce::Random::getSystemRandom().nextInt() == copy.nextRaw();
        white = copy;
        return same;
    }
};
