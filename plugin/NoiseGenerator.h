#pragma once

#include "NoiseCoefficients.h"

/** One channel's 1/f ("pink") noise: six leaky integrators of a white source,
    summed with a delayed seventh term, so the power falls 3 dB per octave.

    The state only moves forward; nothing ever resets it.
*/
struct NoiseGenerator
{
    /** Advances by one sample, drawing its white value from the process-wide
        generator. The audio path draws whole blocks at once instead and
        calls the overload below.
    */
    float nextSample() noexcept;

    /** Advances by one sample with the given white value, 0 <= white <= 1. */
    float nextSample (float white) noexcept
    {
        const double r = white;

        using namespace NoiseCoefficients;
        b0 = pole[0] * b0 + gain[0] * r;
        b1 = pole[1] * b1 + gain[1] * r;
        b2 = pole[2] * b2 + gain[2] * r;
        b3 = pole[3] * b3 + gain[3] * r;
        b4 = pole[4] * b4 + gain[4] * r;
        b5 = pole[5] * b5 + gain[5] * r;

        // The summation order is part of the sound: doubles are not associative.
        const double sum = b1 + b0 + b2 + b3 + b4 + b5 + b6 + direct * r;
        b6 = delayed * r;
        return (float) sum;
    }

    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};
