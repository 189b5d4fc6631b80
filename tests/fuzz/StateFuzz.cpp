// setStateInformation on any bytes, then what a host does next: one block of
// audio, a save, and the saved state loaded into a new instance. Whatever the
// bytes, every parameter stays a finite number inside its range, the audio
// stays finite, and a saved state gives back exactly the values it saved.

#include "FuzzJuce.h"
#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
    [[noreturn]] void fail (const char* what, const char* id = "", float value = 0.0f)
    {
        std::fprintf (stderr, "state fuzz: %s %s %.9g\n", what, id, (double) value);
        std::abort();
    }

    void checkParameters (ZoliAudioProcessor& processor)
    {
        for (const auto& definition : ParameterTable::all)
        {
            const float raw = processor.parameters.getRawParameterValue (definition.id)->load();

            if (! std::isfinite (raw) || raw < 0.0f || raw > definition.maximum)
                fail ("raw value out of its range:", definition.id, raw);

            const float normalised = processor.parameters.getParameter (definition.id)->getValue();

            if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
                fail ("normalised value out of 0..1:", definition.id, normalised);
        }
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The parameters' state runs a timer, which wants JUCE's message manager.
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ZoliAudioProcessor processor;
    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    checkParameters (processor);

    processor.enableAllBuses();
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, (float) (i % 7) * 0.25f - 0.75f);
        buffer.setSample (1, i, 1.0f);
    }

    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                fail ("output not finite");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    ZoliAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    checkParameters (reloaded);

    for (const auto& definition : ParameterTable::all)
    {
        const float before = processor.parameters.getRawParameterValue (definition.id)->load();
        const float after = reloaded.parameters.getRawParameterValue (definition.id)->load();

        if (before != after)
            fail ("saved value not restored:", definition.id, after);
    }

    return 0;
}
