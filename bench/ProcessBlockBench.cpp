#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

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

    void countSampleChannels (benchmark::State& state, int blockSize, int channels)
    {
        const auto sampleChannels = (double) state.iterations() * blockSize * channels;
        state.SetItemsProcessed ((int64_t) sampleChannels);
        state.counters["per_sample_channel"] = benchmark::Counter (sampleChannels,
                                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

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

        countSampleChannels (state, blockSize, channels);
    }

    /** What switched off can at best cost: a copy of the same channels from
        one buffer into another, channel by channel.
    */
    void channelCopyCost (benchmark::State& state)
    {
        const int blockSize = (int) state.range (0);
        const int channels = (int) state.range (1);
        juce::AudioBuffer<float> source (channels, blockSize), dest (channels, blockSize);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                source.setSample (channel, i, 0.1f * std::sin (0.05f * (float) (i + channel)));

        for (auto _ : state)
        {
            for (int channel = 0; channel < channels; ++channel)
                std::memcpy (dest.getWritePointer (channel), source.getReadPointer (channel), sizeof (float) * (size_t) blockSize);

            benchmark::ClobberMemory();
        }

        countSampleChannels (state, blockSize, channels);
    }

    /** Switched on, every block starting from the same input: a quiet tone,
        or the same tone scaled down into the denormal range. The input is
        copied back before each block (the copy case above gives its cost),
        since the noise mixed in would otherwise make it normal again.
    */
    void processFreshInputCost (benchmark::State& state)
    {
        const int blockSize = (int) state.range (0);
        const int channels = (int) state.range (1);
        const bool denormal = state.range (2) != 0;
        PreparedProcessor prepared (blockSize, channels, true);
        juce::AudioBuffer<float> input (channels, blockSize);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const float tone = 0.1f * std::sin (0.05f * (float) (i + channel));
                input.setSample (channel, i, denormal ? tone * 1.0e-38f : tone);
            }

        for (auto _ : state)
        {
            for (int channel = 0; channel < channels; ++channel)
                std::memcpy (prepared.buffer.getWritePointer (channel), input.getReadPointer (channel), sizeof (float) * (size_t) blockSize);

            prepared.processor.processBlock (prepared.buffer, prepared.midi);
            benchmark::ClobberMemory();
        }

        countSampleChannels (state, blockSize, channels);
    }
}

BENCHMARK (processBlockCost)
    ->ArgNames ({ "block", "channels", "on" })
    ->ArgsProduct ({ { 32, 256, 2048 }, { 2, 8 }, { 1, 0 } });

BENCHMARK (channelCopyCost)
    ->ArgNames ({ "block", "channels" })
    ->ArgsProduct ({ { 32, 256, 2048 }, { 2, 8 } });

BENCHMARK (processFreshInputCost)
    ->ArgNames ({ "block", "channels", "denormal" })
    ->ArgsProduct ({ { 256 }, { 2 }, { 0, 1 } });
