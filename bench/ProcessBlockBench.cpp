#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;

    juce::AudioChannelSet layoutFor (int channels)
    {
        return channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::discreteChannels (channels);
    }

    /** A processor as a host runs it: buses set, prepared, switch set and
        every ramp finished, with a block of quiet tone to work on.
    */
    struct PreparedProcessor
    {
        PreparedProcessor (int blockSizeIn, int channels, bool switchedOn)
            : blockSize (blockSizeIn), buffer (channels, blockSizeIn)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (layoutFor (channels));
            layout.outputBuses.add (layoutFor (channels));
            processor.setBusesLayout (layout);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            auto* enable = processor.parameters.getParameter ("enable");
            enable->setValueNotifyingHost (switchedOn ? 1.0f : 0.0f);

            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.1f * std::sin (0.05f * (float) (i + channel)));

            // The switch ramps over 0.15 s; past that, only the steady state is timed.
            for (int done = 0; done < (int) (sampleRate * 0.5); done += blockSize)
                processor.processBlock (buffer, midi);
        }

        int blockSize;
        ZoliAudioProcessor processor;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    void processBlockCost (benchmark::State& state)
    {
        const int blockSize = (int) state.range (0);
        const int channels = (int) state.range (1);
        PreparedProcessor prepared (blockSize, channels, state.range (2) != 0);

        if (prepared.processor.getTotalNumInputChannels() != channels)
        {
            state.SkipWithError ("the processor refused the channel layout");
            return;
        }

        for (auto _ : state)
        {
            prepared.processor.processBlock (prepared.buffer, prepared.midi);
            benchmark::ClobberMemory();
        }

        const auto sampleChannels = (double) state.iterations() * blockSize * channels;
        state.SetItemsProcessed ((int64_t) sampleChannels);
        state.counters["per_sample_channel"] = benchmark::Counter (sampleChannels,
                                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (processBlockCost)
    ->ArgNames ({ "block", "channels", "on" })
    ->ArgsProduct ({ { 32, 256, 2048 }, { 2, 8 }, { 1, 0 } });
