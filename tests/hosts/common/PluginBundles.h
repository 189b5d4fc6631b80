#pragma once

#include <juce_core/juce_core.h>

/** Where the plug-in under test lives, per format ("VST3", "LV2", ...): the
    bundle this build made, unless the environment variable ZOLI_TEST_<FORMAT>
    names another one (for example ZOLI_TEST_VST3=$HOME/.vst3/Zoli.vst3 to try
    an installed copy).
*/
namespace PluginBundles
{
    juce::File locate (const juce::String& format);
}
