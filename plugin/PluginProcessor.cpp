#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "FiniteParameter.h"
#include "NoiseMixer.h"
#include "StateBlobReader.h"
#include "WhiteNoiseSource.h"

#include <cmath>
#include <limits>

namespace
{
    // The names JUCE's parameter state uses for each parameter's child.
    struct StateKeys
    {
        juce::Identifier parameterType { "PARAM" }, id { "id" }, value { "value" };
    };

    const StateKeys& keys()
    {
        static const StateKeys stateKeys;
        return stateKeys;
    }

    int rampLength (double sampleRate, double seconds) noexcept
    {
        const auto samples = std::floor (sampleRate * seconds);

        // A host that reports no usable rate (none, a negative one, NaN or
        // infinity) gets no ramps rather than a conversion of NaN or of a
        // huge number to int, or a ramp that never ends.
        if (! (samples > 0.0 && std::isfinite (samples)))
            return 0;

        return (int) juce::jmin (samples, (double) std::numeric_limits<int>::max());
    }

    /** The next `length` values of a ramp. */
    void fillRamp (LinearSmoother& ramp, float* dest, int length) noexcept
    {
        if (! ramp.isSmoothing())
        {
            juce::FloatVectorOperations::fill (dest, ramp.getTargetValue(), length);
            return;
        }

        for (int i = 0; i < length; ++i)
            dest[i] = ramp.getNextValue();
    }

    // The high-pass only exists while 15 Hz lies below the Nyquist frequency;
    // for anything else the filters keep the coefficients they had.
    bool canDesignHighPass (double sampleRate) noexcept
    {
        return std::isfinite (sampleRate) && sampleRate > 30.0;
    }
}

// One stereo input and one stereo output, switched on from the start as
// hosts expect of a plain effect. JUCE's default buses are the same pair but
// switched off, which some hosts take as "no audio at all".
ZoliAudioProcessor::ZoliAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (const auto& definition : ParameterTable::all)
        parameters.createAndAddParameter (std::make_unique<FiniteParameter> (definition));

    parameters.state = stateTree;

    enableValue = parameters.getRawParameterValue (ParameterTable::enable.id);
    noiseLevelValue = parameters.getRawParameterValue (ParameterTable::noiseLevel.id);
    masterValue = parameters.getRawParameterValue (ParameterTable::master.id);
    jassert (enableValue != nullptr && noiseLevelValue != nullptr && masterValue != nullptr);

    for (const auto& definition : ParameterTable::all)
    {
        parameters.state.getChildWithProperty (keys().id, definition.id).setProperty (keys().value, definition.defaultValue, nullptr);
        holdRawValue (definition, definition.defaultValue);
    }

    WhiteNoiseSource::prepare();
}

ZoliAudioProcessor::~ZoliAudioProcessor() = default;

const juce::String ZoliAudioProcessor::getName() const { return JucePlugin_Name; }

void ZoliAudioProcessor::prepareToPlay (double sampleRate, int)
{
    noiseLevelSmoother.reset (rampLength (sampleRate, 0.1));
    masterSmoother.reset (rampLength (sampleRate, 0.1));
    enableSmoother.reset (rampLength (sampleRate, 0.15));

    if (canDesignHighPass (sampleRate))
        for (auto& filter : highPassFilters)
            filter.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 15.0));

    // Noise and filter memories deliberately carry over, also across a change
    // of rate: the noise never restarts.
}

void ZoliAudioProcessor::releaseResources() {}

void ZoliAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numIn = getTotalNumInputChannels();

    if (numIn > maxChannels)
        return;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (numIn, buffer.getNumChannels());
    const int numOut = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    for (int channel = numIn; channel < numOut; ++channel)
        buffer.clear (channel, 0, numSamples);

    // The parameters take no value that is not a finite number; should one
    // ever get here all the same, each ramp keeps its last target.
    const float enable = enableValue->load();
    const float noiseLevel = noiseLevelValue->load();
    const float master = masterValue->load();

    if (std::isfinite (enable))
        enableSmoother.setTargetValue (enable > 0.5f ? 1.0f : 0.0f);

    if (std::isfinite (noiseLevel))
        noiseLevelSmoother.setTargetValue (noiseLevel);

    if (std::isfinite (master))
        masterSmoother.setTargetValue (master);

    if (! enableSmoother.isSmoothing() && enableSmoother.getTargetValue() != 1.0f)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();
    std::array<float*, maxChannels> stretch {};

    for (int start = 0; start < numSamples; start += chunkSamples)
    {
        const int length = juce::jmin (chunkSamples, numSamples - start);
        const auto reservedState = WhiteNoiseSource::reserve (length * numChannels);

        const bool steady = ! (noiseLevelSmoother.isSmoothing() || masterSmoother.isSmoothing() || enableSmoother.isSmoothing());

        if (steady)
        {
            // Steady gains are read from the first sample alone.
            noiseLevelChunk[0] = noiseLevelSmoother.getTargetValue();
            masterChunk[0] = masterSmoother.getTargetValue();
            enableChunk[0] = enableSmoother.getTargetValue();
        }
        else
        {
            fillRamp (noiseLevelSmoother, noiseLevelChunk.data(), length);
            fillRamp (masterSmoother, masterChunk.data(), length);
            fillRamp (enableSmoother, enableChunk.data(), length);
        }

        for (int channel = 0; channel < numChannels; ++channel)
            stretch[(size_t) channel] = channels[channel] + start;

        NoiseMixer::process (stretch.data(), numChannels, length, noiseGenerators.data(), highPassFilters.data(),
                             reservedState, { noiseLevelChunk.data(), masterChunk.data(), enableChunk.data(), steady });
    }
}

double ZoliAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ZoliAudioProcessor::acceptsMidi() const { return false; }
bool ZoliAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* ZoliAudioProcessor::createEditor()
{
    return new ZoliAudioProcessorEditor (*this);
}

bool ZoliAudioProcessor::hasEditor() const { return true; }

int ZoliAudioProcessor::getNumPrograms() { return 1; }
int ZoliAudioProcessor::getCurrentProgram() { return 0; }
void ZoliAudioProcessor::setCurrentProgram (int) {}
const juce::String ZoliAudioProcessor::getProgramName (int) { return {}; }
void ZoliAudioProcessor::changeProgramName (int, const juce::String&) {}

void ZoliAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState() flushes the parameters first; the tree itself is only
    // brought up to date on the state's timer. Even so it can lack a value
    // JUCE saw no change of since the tree was replaced, so every parameter's
    // value is written from the one the audio path reads.
    auto state = parameters.copyState();

    for (const auto& definition : ParameterTable::all)
    {
        auto child = state.getChildWithProperty (keys().id, definition.id);

        if (! child.isValid())
        {
            child = juce::ValueTree { keys().parameterType, { { keys().id, definition.id } } };
            state.appendChild (child, nullptr);
        }

        child.setProperty (keys().value, parameters.getRawParameterValue (definition.id)->load(), nullptr);
    }

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void ZoliAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Read by our own strict reader: JUCE's XML parser can be made to hang,
    // overflow its stack or allocate without bound by a few bytes of state.
    if (sizeInBytes <= 0)
        return;

    const auto values = StateBlobReader::read (data, (size_t) sizeInBytes);

    if (! values.has_value())
        return;

    using Kind = StateBlobReader::ParameterValue::Kind;
    std::array<float, ParameterTable::all.size()> restored {};
    juce::ValueTree tree { parameters.state.getType() };

    for (size_t i = 0; i < ParameterTable::all.size(); ++i)
    {
        const auto& definition = ParameterTable::all[i];
        const auto& value = (*values)[i];

        switch (value.kind)
        {
            case Kind::absent:    restored[i] = definition.defaultValue; break;
            // Limited in double: not every finite double fits in a float.
            case Kind::finite:    restored[i] = (float) juce::jlimit (0.0, (double) definition.maximum, value.value); break;
            case Kind::notFinite: restored[i] = parameters.getRawParameterValue (definition.id)->load(); break;
        }

        tree.appendChild (juce::ValueTree { keys().parameterType, { { keys().id, definition.id }, { keys().value, restored[i] } } }, nullptr);
    }

    parameters.replaceState (tree);

    for (size_t i = 0; i < ParameterTable::all.size(); ++i)
        holdRawValue (ParameterTable::all[i], restored[i]);
}

void ZoliAudioProcessor::holdRawValue (const ParameterTable::Definition& definition, float value)
{
    // JUCE works a parameter's raw value out of its normalised one, and the
    // skew does not always give the number back: 0.5 comes out as 0.49999997.
    // Defaults and restored values are raw values already, so they are kept
    // exactly as they are.
    parameters.getRawParameterValue (definition.id)->store (value);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZoliAudioProcessor();
}
