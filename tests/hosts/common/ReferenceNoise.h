#pragma once

/** The level of Zoli's noise, worked out here from first principles rather
    than from the plug-in's code: 1/f noise from six leaky integrators
    of a uniform white source, high-passed at 15 Hz, then scaled by the noise
    level, the fixed -10.5 dB trim and the master level.

    Hosts give no way to replay the plug-in's own random numbers, so the tests
    compare levels: the RMS over a couple of seconds of this noise varies by
    about 1.1 % (one standard deviation) between runs, which leaves room for a
    tight band around the value computed here.
*/
namespace ReferenceNoise
{
    /** RMS of the high-passed noise itself, before any level or trim. */
    double rawRms (double sampleRate);

    /** The fixed trim, 10^(-10.5 / 20). */
    double trim();

    /** RMS of what the plug-in adds to its input, per channel. */
    double addedRms (double sampleRate, double noiseLevel, double master);
}
