#pragma once

#include <array>

/** Zoli's three parameters: the ids hosts, saved states and the editor know
    them by, and everything else that defines them. The processor creates them
    from this table in its order; the editor and the tests name them from it.
*/
namespace ParameterTable
{
    struct Definition
    {
        const char* id;
        const char* name;  // also the label
        float maximum;     // every range starts at 0
        float skew;
        float defaultValue;
    };

    inline constexpr Definition master     { "master",      "Master",      1.0f, 0.5f, 0.5f };
    inline constexpr Definition noiseLevel { "noise_level", "Noise Level", 2.0f, 0.5f, 0.5f };
    inline constexpr Definition enable     { "enable",      "Enable",      1.0f, 1.0f, 1.0f };

    inline constexpr std::array<Definition, 3> all { master, noiseLevel, enable };
}
