#pragma once

#include "RenderCases.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** GoogleTest expectations on what a host rendered through the plug-in,
    against a dry render of the same test signal (TestSignal).
*/
namespace RenderChecks
{
    /** The dry render really is the test signal, so that comparisons with it
        cannot pass on silence.
    */
    void expectTestSignal (const juce::AudioBuffer<float>& dry);

    /** With the switch off: the input bit for bit. With no noise: the input
        times master. Otherwise: the input times master plus noise of the
        expected level on each channel, independent between the channels.
    */
    void expectRender (const RenderCase&, const juce::AudioBuffer<float>& dry,
                       const juce::AudioBuffer<float>& wet, double sampleRate);
}
