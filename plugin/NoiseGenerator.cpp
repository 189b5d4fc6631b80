/*
 * Draws one white value from the shared source and advances the integrators with it.
 */
#include "NoiseGenerator.h"
#include "WhiteNoiseSource.h"

float NoiseGenerator::nextSample() noexcept
{
    float white;
    WhiteNoiseSource::draw (&white, 1);
    return nextSample (white);
}
