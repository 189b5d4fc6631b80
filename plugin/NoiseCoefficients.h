#pragma once

/** The 1/f filter bank's numbers: six leaky integrators of the white value,
    b[k] = pole[k] × b[k] + gain[k] × white, summed with a direct term and a
    one-sample-delayed one. Every path that makes the noise reads them here.
*/
namespace NoiseCoefficients
{
    inline constexpr double pole[6] { 0.99886, 0.99332, 0.969, 0.8665, 0.55, -0.7616 };
    inline constexpr double gain[6] { 0.0555179, 0.0750759, 0.153852, 0.3104856, 0.5329522, -0.016898 };

    /** Gain of the white value added straight into the sum. */
    inline constexpr double direct = 0.5362;

    /** Gain of the white value that joins the sum one sample later. */
    inline constexpr double delayed = 0.115926;
}
