#pragma once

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

        b0 = 0.99886 * b0 + 0.0555179 * r;
        b1 = 0.99332 * b1 + 0.0750759 * r;
        b2 = 0.969 * b2 + 0.153852 * r;
        b3 = 0.8665 * b3 + 0.3104856 * r;
        b4 = 0.55 * b4 + 0.5329522 * r;
        b5 = -0.7616 * b5 - 0.016898 * r;

        // The summation order is part of the sound: doubles are not associative.
        const double sum = b1 + b0 + b2 + b3 + b4 + b5 + b6 + 0.5362 * r;
        b6 = 0.115926 * r;
        return (float) sum;
    }

    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};
