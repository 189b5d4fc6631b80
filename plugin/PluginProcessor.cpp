#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "NoiseMixer.h"
#include "WhiteNoiseSource.h"

#include <cmath>
#include <limits>

namespace
{
    using Parameter = juce::AudioProcessorValueTreeState::Parameter;

    std::unique_ptr<Parameter> makeParameter (const char* id, const char* name,
                                              float maximum, float skew, float defaultValue)
    {
        return std::make_unique<Parameter> (juce::ParameterID { id, 1 }, name,
                                            juce::NormalisableRange<float> (0.0f, maximum, 0.0f, skew),
                                            defaultValue,
                                            juce::AudioProcessorValueTreeStateParameterAttributes().withLabel (name));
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
    void fillRamp (juce::LinearSmoothedValue<float>& ramp, float* dest, int length) noexcept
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
    parameters.createAndAddParameter (makeParameter ("master", "Master", 1.0f, 0.5f, 0.5f));
    parameters.createAndAddParameter (makeParameter ("noise_level", "Noise Level", 2.0f, 0.5f, 0.5f));
    parameters.createAndAddParameter (makeParameter ("enable", "Enable", 1.0f, 1.0f, 1.0f));
    parameters.state = stateTree;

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

    enableSmoother.setTargetValue (*parameters.getRawParameterValue ("enable") > 0.5f ? 1.0f : 0.0f);
    noiseLevelSmoother.setTargetValue (*parameters.getRawParameterValue ("noise_level"));
    masterSmoother.setTargetValue (*parameters.getRawParameterValue ("master"));

    if (! enableSmoother.isSmoothing() && enableSmoother.getTargetValue() != 1.0f)
        return;

    auto* const* channels = buffer.getArrayOfWritePointers();
    std::array<float*, maxChannels> stretch {};

    for (int start = 0; start < numSamples; start += chunkSamples)
    {
        const int length = juce::jmin (chunkSamples, numSamples - start);
        const auto reservedState = WhiteNoiseSource::reserve (length * numChannels);

        const bool steady = ! (noiseLevelSmoother.isSmoothing() || masterSmoother.isSmoothing() || enableSmoother.isSmoothing());
        fillRamp (noiseLevelSmoother, noiseLevelChunk.data(), length);
        fillRamp (masterSmoother, masterChunk.data(), length);
        fillRamp (enableSmoother, enableChunk.data(), length);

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
    // brought up to date on the state's timer.
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void ZoliAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    parameters.replaceState (readableState (*xml));
}

juce::ValueTree ZoliAudioProcessor::readableState (const juce::XmlElement& xml) const
{
    static const juce::Identifier idKey { "id" }, valueKey { "value" };

    // Keep our own type even when the blob spelt it in other letters.
    juce::ValueTree tree { parameters.state.getType() };
    tree.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (xml), nullptr);

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        // A value that is not a finite number must never reach the audio
        // path: the parameter keeps what it has. (A parameter the blob does
        // not mention at all goes back to its default.)
        auto child = tree.getChildWithProperty (idKey, ranged->paramID);

        if (child.hasProperty (valueKey) && ! std::isfinite ((float) child[valueKey]))
            child.setProperty (valueKey, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
    }

    return tree;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZoliAudioProcessor();
}
