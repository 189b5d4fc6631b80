/*
 * Lists the formats under test with what their JUCE host reports, and loads Zoli through one of
 * them. load() makes the format, describe() finds the bundle's single description, and then an
 * instance is created, given its buses and prepared. process() feeds TestSignal through that
 * instance block by block and keeps the first two output channels. HostedPlugin keeps the format
 * alongside the instance it made.
 */
#include "HostedFormat.h"
#include "PluginBundles.h"
#include "TestSignal.h"

#include <cstdlib>

std::vector<HostedFormat> HostedFormat::all()
{
    return {
        { "VST3", expected::HostUnits::skewedNormalised, true,  true  },
        { "LV2",  expected::HostUnits::linearNormalised, false, false },
    };
}

namespace
{
    /** Sets HOME for its lifetime. JUCE's LV2 host reads every bundle under
        ~/.lv2 when it starts, and an installed Zoli there, with the same URI,
        would shadow the bundle under test.
    */
    struct ScopedHome
    {
        explicit ScopedHome (const juce::File& home)
            : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        {
            // The final 1 overwrites any existing HOME.
            setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome()
        {
            setenv ("HOME", previous.toRawUTF8(), 1);
        }

        juce::String previous;
    };
}

std::unique_ptr<juce::AudioPluginFormat> HostedFormat::createFormat() const
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();

    if (name == "LV2")
    {
        // The TemporaryFile only names a path, so the folder is created here. HOME points at it
        // only while the LV2 format is constructed, and is restored when this block ends.
        const juce::TemporaryFile emptyHome;
        emptyHome.getFile().createDirectory();
        const ScopedHome home { emptyHome.getFile() };
        auto format = std::make_unique<juce::LV2PluginFormat>();
        emptyHome.getFile().deleteRecursively();
        return format;
    }

    // An unknown name gives a null format, which load() reports as a host built without that
    // format.
    return {};
}

juce::PluginDescription HostedFormat::describe (juce::AudioPluginFormat& format, juce::String& error) const
{
    const auto bundle = PluginBundles::locate (name);

    if (! bundle.exists())
    {
        error = "no " + name + " bundle at \"" + bundle.getFullPathName() + "\"";
        return {};
    }

    juce::String identifier = bundle.getFullPathName();

    // LV2 plug-ins are known by URI once their bundle's folder is read.
    if (name == "LV2")
    {
        // For LV2 the folder holding the bundle is scanned first, and the plug-in is then looked
        // up by its URI instead of its path.
        format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        identifier = ZOLI_LV2_URI;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);

    // Both zero and several matches are errors, and the message gives the count.
    if (found.size() != 1)
    {
        error = juce::String (found.size()) + " plug-ins found for " + identifier;
        return {};
    }

    return *found[0];
}

HostedPlugin HostedPlugin::load (const HostedFormat& hostedFormat)
{
    HostedPlugin plugin;
    plugin.format = hostedFormat.createFormat();

    if (plugin.format == nullptr)
    {
        plugin.error = "this host was built without " + hostedFormat.name;
        return plugin;
    }

    plugin.description = hostedFormat.describe (*plugin.format, plugin.error);

    // The instance is created only when describe() left error empty, so a failure leaves instance
    // null and the reason in error.
    if (plugin.error.isEmpty())
        plugin.instance = plugin.format->createInstanceFromDescription (plugin.description, TestSignal::sampleRate,
                                                                       512, plugin.error);

    // Like any host, switch the buses on before playing: JUCE's hosts start
    // with them off, and leave the plug-in's audio ports unconnected.
    if (plugin.instance != nullptr)
    {
        plugin.instance->enableAllBuses();
        plugin.instance->prepareToPlay (TestSignal::sampleRate, 512);
    }

    return plugin;
}

juce::AudioProcessorParameter* HostedPlugin::parameter (const juce::String& name) const
{
    // Returns the first parameter whose name matches exactly.
    for (auto* p : instance->getParameters())
        if (p->getName (1024) == name)
            return p;

    return nullptr;
}

juce::AudioBuffer<float> HostedPlugin::process (juce::int64 firstPosition, int numSamples, int blockSize)
{
    juce::AudioBuffer<float> result (2, numSamples);
    // At least two channels, and more when the plug-in has more inputs or outputs, so that
    // processBlock gets every channel it uses.
    juce::AudioBuffer<float> block (juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()),
                                    blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block may be short: with 1000 samples in blocks of 512, the lengths are 512 and
        // then 488.
        const auto length = juce::jmin (blockSize, numSamples - start);
        block.setSize (block.getNumChannels(), length, false, false, true);
        // fill() writes only two channels, so this clear leaves silence on any extra ones.
        block.clear();
        // The block's absolute position keeps the signal continuous across blocks and across
        // calls.
        TestSignal::fill (block, firstPosition + start);

        instance->processBlock (block, midi);
        midi.clear();

        for (int channel = 0; channel < 2; ++channel)
            result.copyFrom (channel, start, block, channel, 0, length);
    }

    return result;
}

void HostedPlugin::pumpMessages()
{
    // Runs the message loop for 50 ms.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

std::ostream& operator<< (std::ostream& stream, const HostedFormat& format)
{
    return stream << format.name;
}
