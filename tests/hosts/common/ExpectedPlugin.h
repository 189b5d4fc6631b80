#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** What every host must see of Zoli, whatever the format: its identity and
    its three parameters in real units, and how to turn those units into the
    values a given host shows and sets.
*/
namespace expected
{
    inline const juce::String name         { "Zoli" };
    inline const juce::String manufacturer { "Havrel Audio" };
    inline const juce::String version      { "1.1.1" };

    struct Parameter
    {
        const char* id;
        const char* name;
        double minimum, maximum, skew, defaultValue;
    };

    inline constexpr std::array<Parameter, 3> parameters {{
        { "master",      "Master",      0.0, 1.0, 0.5, 0.5 },
        { "noise_level", "Noise Level", 0.0, 2.0, 0.5, 0.5 },
        { "enable",      "Enable",      0.0, 1.0, 1.0, 1.0 },
    }};

    const Parameter& parameter (const juce::String& id);

    /** How a host presents a parameter's value. */
    enum class HostUnits
    {
        skewedNormalised,   // 0..1 with the plug-in's own skew (VST3, VST 2.4)
        linearNormalised,   // 0..1 spread evenly over the real range (JUCE's LV2 host)
        real                // the real value itself (Ardour's LV2 controls)
    };

    double toHost (const Parameter&, double realValue, HostUnits);
    double fromHost (const Parameter&, double hostValue, HostUnits);
}
