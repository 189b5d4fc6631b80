/*
 * Loads one plug-in through the host's format manager and drives it for the peer benchmarks. The
 * constructor finds the format named by the PeerCase, has that format describe the identifier,
 * creates and prepares the instance, then applies each setting through the parameter lookup. Any
 * failure leaves a message in loadError and returns early, so the other methods rely on the caller
 * having found error() empty. processBlock works the one shared buffer in place; settle and
 * measureSilenceLevelDb feed it silence, and describeSettings reads the settings back through the
 * same lookup.
 */
#include "HostedPlugin.h"

#include <cmath>
#include <limits>

namespace
{
    // Separators are tried in the order ':', '#', '/', and the first one present wins; for example
    // "a/b#c" has no ':', so '#' gives "c". An id with none of them comes back whole.
    juce::String lastSegment (const juce::String& id)
    {
        for (auto separator : { ":", "#", "/" })
            if (id.contains (separator))
                return id.fromLastOccurrenceOf (separator, false, false);

        return id;
    }

    std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& format, const juce::String& identifier)
    {
        // Only the first description found is kept; any others are freed with the array when it
        // goes out of scope.
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, identifier);
        return found.isEmpty() ? nullptr : std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
    }
}

HostedPlugin::HostedPlugin (juce::AudioPluginFormatManager& formats, const PeerCase& peerIn,
                            double sampleRateIn, int blockSizeIn)
    : peer (peerIn), sampleRate (sampleRateIn), blockSize (blockSizeIn)
{
    juce::AudioPluginFormat* format = nullptr;

    // The loop does not stop at a match, so if two formats shared the name the last one would be
    // used.
    for (auto* candidate : formats.getFormats())
        if (candidate->getName() == peer.formatName)
            format = candidate;

    if (format == nullptr)
    {
        loadError = "this host has no " + peer.formatName + " support";
        return;
    }

    const auto description = describe (*format, peer.identifier);

    if (description == nullptr)
    {
        loadError = "not found: " + peer.identifier;
        return;
    }

    // On failure createInstanceFromDescription writes its own message into loadError, which the
    // branch below prefixes with the identifier.
    instance = format->createInstanceFromDescription (*description, sampleRate, blockSize, loadError);

    if (instance == nullptr)
    {
        loadError = "cannot load " + peer.identifier + ": " + loadError;
        return;
    }

    instance->enableAllBuses();
    instance->setNonRealtime (false);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    for (const auto& setting : peer.settings)
    {
        // An unknown key stops loading with the instance already prepared, and error() then
        // reports which key was missing.
        auto* parameter = findParameter (setting.key);

        if (parameter == nullptr)
        {
            loadError = "no parameter \"" + setting.key + "\" in " + peer.label;
            return;
        }

        // Values are written as text and converted by the plug-in's own parameter, so "Pink Noise"
        // or "-21.25" select by name or number.
        parameter->setValueNotifyingHost (parameter->getValueForText (setting.value));
    }

    // Bypassed, a plug-in would only be timed copying its input.
    if (auto* bypass = instance->getBypassParameter())
        bypass->setValueNotifyingHost (0.0f);

    // Since processing is in place, the buffer needs the wider of the input and output layouts,
    // and at least one channel.
    const int channels = juce::jmax (1, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    buffer.setSize (channels, blockSize);
    buffer.clear();
    midi.ensureSize (256);
}

HostedPlugin::~HostedPlugin()
{
    if (instance != nullptr)
        instance->releaseResources();
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& key) const
{
    const auto& parameters = instance->getParameters();

    // An exact ID match, or a match on its last segment, as when key "enable" finds ID
    // "plugin#enable".
    for (auto* parameter : parameters)
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (withId->getParameterID() == key || lastSegment (withId->getParameterID()) == key)
                return parameter;

    // Display names, truncated to 1024 characters, are compared only when no parameter ID matched.
    for (auto* parameter : parameters)
        if (parameter->getName (1024) == key)
            return parameter;

    return nullptr;
}

void HostedPlugin::processBlock()
{
    // Cleared each block so no MIDI written by the plug-in in one block is fed back into the next.
    midi.clear();
    instance->processBlock (buffer, midi);
}

int HostedPlugin::getNoiseChannels() const noexcept
{
    return instance->getTotalNumOutputChannels();
}

void HostedPlugin::settle()
{
    // Parameter changes reach some plug-ins as events of the next block, and
    // every ramp here is shorter than half a second.
    const int blocks = (int) std::ceil (sampleRate * 0.5 / blockSize);

    // At 48000 Hz and block 256 this is ceil(93.75) = 94 blocks of silence.
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        processBlock();
    }

    buffer.clear();
}

double HostedPlugin::measureSilenceLevelDb()
{
    // At least one second of blocks: at 2048 samples, ceil(23.4375) = 24 blocks.
    const int blocks = (int) std::ceil (sampleRate / blockSize);
    const int channels = getNoiseChannels();
    double sum = 0.0;

    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        processBlock();

        for (int channel = 0; channel < channels; ++channel)
            for (int sample = 0; sample < blockSize; ++sample)
                sum += juce::square ((double) buffer.getSample (channel, sample));
    }

    buffer.clear();
    // Mean square over every sample of every output channel; jmax avoids dividing by zero
    // channels, and exact silence gives negative infinity instead of a log of zero.
    const double meanSquare = sum / ((double) blocks * blockSize * juce::jmax (1, channels));
    return meanSquare > 0.0 ? 10.0 * std::log10 (meanSquare) : -std::numeric_limits<double>::infinity();
}

juce::StringArray HostedPlugin::describeSettings() const
{
    juce::StringArray lines;

    for (const auto& setting : peer.settings)
        if (auto* parameter = findParameter (setting.key))
            lines.add (setting.key + " = " + parameter->getCurrentValueAsText());

    // Bypass counts as on above half of its normalised range.
    if (auto* bypass = instance->getBypassParameter())
        lines.add ("bypass = " + juce::String (bypass->getValue() > 0.5f ? "on" : "off"));

    return lines;
}
