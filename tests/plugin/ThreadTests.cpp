#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    /** One host audio thread: runs blocks through its own processor until
        told to stop, and remembers whether anything odd came out.
    */
    struct AudioThread
    {
        explicit AudioThread (ZoliAudioProcessor& p) : processor (p) {}

        void run (const std::atomic<bool>& stop)
        {
            juce::AudioBuffer<float> buffer (2, 480);
            juce::MidiBuffer midi;

            while (! stop.load() || blocks < 200)
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
                ++blocks;

                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto range = buffer.findMinMax (channel, 0, buffer.getNumSamples());

                    if (! std::isfinite (range.getStart()) || ! std::isfinite (range.getEnd()))
                        nonFinite = true;

                    peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
                }
            }
        }

        ZoliAudioProcessor& processor;
        int blocks = 0;
        float peak = 0.0f;
        bool nonFinite = false;
    };
}

// Two instances on two audio threads draw from the one process-wide white
// source at the same time, while the host thread moves parameters and saves
// state. Built with -fsanitize=thread this must report no race.
TEST (Threads, TwoProcessorsOnTwoAudioThreads)
{
    ZoliAudioProcessor first, second;

    for (auto* processor : { &first, &second })
    {
        processor->enableAllBuses();
        processor->prepareToPlay (48000.0, 480);
    }

    AudioThread a { first }, b { second };
    std::atomic<bool> stop { false };
    std::thread threadA ([&] { a.run (stop); });
    std::thread threadB ([&] { b.run (stop); });

    for (int i = 0; i < 50; ++i)
    {
        auto* level = second.parameters.getParameter (ParameterTable::noiseLevel.id);
        level->setValueNotifyingHost ((float) (i % 10) / 10.0f);

        juce::MemoryBlock blob;
        first.getStateInformation (blob);
        second.setStateInformation (blob.getData(), (int) blob.getSize());
        std::this_thread::yield();
    }

    stop = true;
    threadA.join();
    threadB.join();

    for (auto* thread : { &a, &b })
    {
        EXPECT_FALSE (thread->nonFinite);
        EXPECT_GT (thread->peak, 0.0f);
        EXPECT_LT (thread->peak, 1.0f);
    }
}
