#pragma once

#include <juce_events/juce_events.h>

/** JUCE's message manager for a fuzz program, on the thread that runs the
    inputs; call it from LLVMFuzzerInitialize. Never shut down again: libFuzzer
    leaves through exit(), after the statics that JUCE's shutdown still needs
    are gone.
*/
inline void initialiseJuceForFuzzing()
{
    static auto* const juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}
