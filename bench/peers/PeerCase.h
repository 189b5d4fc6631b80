#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One plug-in as the side-by-side run loads it: where it comes from and the
    settings that make it produce pink noise at a level comparable to Zoli's.
*/
struct PeerCase
{
    /** A parameter to set after loading: the key is matched against the
        parameter's id, the last segment of its id, or its name; the value is
        given as the plug-in's own text for it (a number or a choice label).
    */
    struct Setting
    {
        juce::String key, value;
    };

    juce::String label;       // as the tables show it
    juce::String formatName;  // "LV2" or "VST3"
    juce::String identifier;  // LV2 URI, or the path of a VST3 bundle
    std::vector<Setting> settings;

    /** The case every other one is divided by. */
    bool isReference = false;
};

/** Every plug-in of the side-by-side run, Zoli first. */
std::vector<PeerCase> makePeerCases();
