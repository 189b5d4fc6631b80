#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The input every host feeds the plug-in: a 220 Hz sine at 0.25 on the left
    and a 330 Hz sine at 0.2 on the right, as a function of the sample
    position, so that any stretch of it can be made again exactly.
    Ardour's generator script computes the same signal.
*/
namespace TestSignal
{
    constexpr double sampleRate = 48000.0;

    void fill (juce::AudioBuffer<float>& buffer, juce::int64 firstPosition);
}
