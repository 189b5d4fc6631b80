#pragma once

/** The level of Zoli's noise, worked out here from first principles rather
    than from the plug-in's code: 1/f noise from six leaky integrators
    of a uniform white source, high-passed at 15 Hz, then scaled by the noise
    level, the fixed -10.5 dB trim and the master level.

    Hosts give no way to replay the plug-in's own random numbers, so the tests
    compare levels with the values computed here. Two of them, because they
    vary by very different amounts between two-second renders:
    - the RMS by about 1.1 % (one standard deviation), and more often far out
      than a normal spread would be: its low octaves carry as much energy as
      the high ones in a small share of the render's degrees of freedom;
    - the RMS of the steps from one sample to the next by about 0.17 %: the
      steps weigh the high frequencies, of which every render holds plenty.
*/
namespace ReferenceNoise
{
    struct Levels
    {
        double rms = 0;
        double stepRms = 0;   // of x[n] - x[n - 1]
    };

    /** Levels of the high-passed noise itself, before any level or trim. */
    Levels raw (double sampleRate);

    /** The fixed trim, 10^(-10.5 / 20). */
    double trim();

    /** Levels of what the plug-in adds to its input, per channel. */
    Levels added (double sampleRate, double noiseLevel, double master);
}
