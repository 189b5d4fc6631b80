#pragma once

#include <optional>
#include <ostream>
#include <vector>

/** The settings every host renders Zoli with, next to a dry render of the
    same input. Values are real (master 0..1, noise level 0..2, switch 0/1);
    each host turns them into its own units. An empty value leaves the
    parameter as the plug-in loaded.
*/
struct RenderCase
{
    const char* name;
    std::optional<double> master, noiseLevel, enable;

    double masterOrDefault() const;
    double noiseLevelOrDefault() const;
    bool isOn() const;
};

/** off: the switch off, so the input must come out bit for bit.
    defaults: as loaded: the input at half level plus the noise.
    gain: no noise, so the input must come out scaled exactly by master.
    loudest: the top of both ranges.
*/
const std::vector<RenderCase>& renderCases();

std::ostream& operator<< (std::ostream&, const RenderCase&);
