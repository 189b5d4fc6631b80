/*
 * Looks up Zoli's expected parameters by id and converts values between real units and what a host
 * shows, with fromHost undoing toHost for each kind of unit.
 */
#include "ExpectedPlugin.h"

#include <cmath>
#include <stdexcept>

namespace expected
{
    const Parameter& parameter (const juce::String& id)
    {
        for (const auto& p : parameters)
            if (id == p.id)
                return p;

        // Reached only for an id that is not one of the three parameters.
        throw std::invalid_argument ("no parameter " + id.toStdString());
    }

    double toHost (const Parameter& p, double realValue, HostUnits units)
    {
        // noise_level at its default 0.5 over 0..2 gives 0.25 here, which its skew of 0.5 turns
        // into 0.5 for a skewed host.
        const auto proportion = (realValue - p.minimum) / (p.maximum - p.minimum);

        switch (units)
        {
            case HostUnits::skewedNormalised: return std::pow (proportion, p.skew);
            case HostUnits::linearNormalised: return proportion;
            case HostUnits::real:             return realValue;
        }

        return realValue;
    }

    double fromHost (const Parameter& p, double hostValue, HostUnits units)
    {
        switch (units)
        {
            case HostUnits::skewedNormalised: return p.minimum + (p.maximum - p.minimum) * std::pow (hostValue, 1.0 / p.skew);
            case HostUnits::linearNormalised: return p.minimum + (p.maximum - p.minimum) * hostValue;
            case HostUnits::real:             return hostValue;
        }

        return hostValue;
    }
}
