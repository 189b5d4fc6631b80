/*
 * Lists the plug-in formats the Ardour host tests run, one row each, and prints a format by its
 * plug-in type name so a parameterised test can show which format it ran.
 */
#include "ArdourFormat.h"

#include <ostream>

std::vector<ArdourFormat> ArdourFormat::all()
{
    // The LXVST row exists only in builds where ZOLI_BUILT_VST is defined, so other builds test
    // only LV2 and VST3.
    return {
        { "LV2",  "LV2",  ZOLI_LV2_URI, ".lv2",  {},                                     expected::HostUnits::real },
        { "VST3", "VST3", "Zoli",       ".vst3", "/usr/lib/ardour7/ardour-vst3-scanner", expected::HostUnits::skewedNormalised },
       #ifdef ZOLI_BUILT_VST
        { "LXVST", "VST", "Zoli",       ".vst",  "/usr/lib/ardour7/ardour-vst-scanner",  expected::HostUnits::skewedNormalised },
       #endif
    };
}

std::ostream& operator<< (std::ostream& stream, const ArdourFormat& format)
{
    return stream << format.pluginType;
}
