#pragma once

#include "ArdourFormat.h"
#include "RenderCases.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>

/** One headless Ardour session (ardour7-lua with render_session.lua) that
    renders the test signal dry and through Zoli with each of the given
    settings, one track each. Everything Ardour reads and writes stays in a
    fresh temporary folder that is also its $HOME, so the user's own Ardour
    configuration, caches and installed plug-ins play no part.
*/
struct ArdourRender
{
    struct Control
    {
        juce::String render, name;
        double lower, upper, normal;
    };

    bool completed = false;
    juce::String failure;                                        // why it did not complete
    juce::String log;                                            // what Ardour printed
    std::map<juce::String, juce::AudioBuffer<float>> renders;    // "dry" and each case's name
    std::vector<std::pair<juce::String, juce::String>> plugins;  // name and maker, per plug-in track
    std::vector<Control> controls;                               // as Ardour shows them

    static constexpr double sampleRate = 48000.0;

    static ArdourRender run (const ArdourFormat&, const std::vector<RenderCase>&, double seconds);

    /** How render_session.lua matches control names: the part after the
        last ':', lower case, with '_' read as ' '.
    */
    static juce::String controlKey (const juce::String& name);
};
