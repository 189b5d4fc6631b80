#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One channel's 15 Hz high-pass: JUCE's normalised biquad coefficients and
    its raw single-sample step, with the memories out in the open so that the
    audio loop can run two channels side by side in one register.
*/
struct HighPassFilter
{
    /** Installs b0/a0, b1/a0, b2/a0, a1/a0, a2/a0 as JUCE designs them. */
    void setCoefficients (const juce::IIRCoefficients& newCoefficients) noexcept
    {
        for (int i = 0; i < 5; ++i)
            c[i] = newCoefficients.coefficients[i];
    }

    /** Outputs no larger than this in magnitude, and NaN, snap to zero, as
        in JUCE's filters. The audio loop's vector steps use the same limit.
    */
    static constexpr float snapLimit = 1.0e-8f;

    float processSingleSampleRaw (float in) noexcept
    {
        float out = c[0] * in + s1;

        if (! (out < -snapLimit || out > snapLimit))
            out = 0.0f;

        s1 = c[1] * in - c[3] * out + s2;
        s2 = c[2] * in - c[4] * out;
        return out;
    }

    float c[5] {};
    float s1 = 0.0f, s2 = 0.0f;
};
