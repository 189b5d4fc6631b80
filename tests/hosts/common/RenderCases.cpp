/*
 * Works out each render case's effective settings, taking defaults from the expected parameters,
 * and holds the fixed list of cases.
 */
#include "RenderCases.h"
#include "ExpectedPlugin.h"

double RenderCase::masterOrDefault() const
{
    return master.value_or (expected::parameter ("master").defaultValue);
}

double RenderCase::noiseLevelOrDefault() const
{
    return noiseLevel.value_or (expected::parameter ("noise_level").defaultValue);
}

bool RenderCase::isOn() const
{
    // The switch counts as on above 0.5, so the loaded default of 1.0 is on and the off case's 0.0
    // is off.
    return enable.value_or (expected::parameter ("enable").defaultValue) > 0.5;
}

const std::vector<RenderCase>& renderCases()
{
    static const std::vector<RenderCase> cases {
        { "off",      {},   {},   0.0 },
        { "defaults", {},   {},   {}  },
        { "gain",     0.8,  0.0,  1.0 },
        { "loudest",  1.0,  2.0,  1.0 },
    };

    return cases;
}

std::ostream& operator<< (std::ostream& stream, const RenderCase& c)
{
    return stream << c.name;
}
