/*
 * Implements the test plug-in and its configuration target. The processor keeps its whole state in
 * an AudioProcessorValueTreeState with a gain and a bypass parameter. The target copies that state
 * out and replaces it, while letting tests swap out the read through getData and choose the
 * write's result through setDataResult. It records a copy of every state it is given.
 */
#include "TestPresetTarget.h"

namespace mxq::test
{

static juce::AudioProcessorValueTreeState::ParameterLayout createTestLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The gain range is 0 to 1, so its normalised value equals its raw value. That is why setGain
    // can hand newValue straight to setValueNotifyingHost: 0.7 stays 0.7.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
    return layout;
}

TestPresetProcessor::TestPresetProcessor()
    : zoli_test::StubProcessor ("Preset test"), parameters (*this, nullptr, "state", createTestLayout())
{
}

float TestPresetProcessor::getGain() const
{
    return parameters.getRawParameterValue ("gain")->load();
}

void TestPresetProcessor::setGain (float newValue)
{
    parameters.getParameter ("gain")->setValueNotifyingHost (newValue);
}

TestPresetTarget::TestPresetTarget (TestPresetProcessor& p,
                                    LibrarySuperRoot::Ptr library,
                                    juce::Array<ConfigurationTarget*>& targetList,
                                    MessageRouter& router,
                                    const juce::String& typeTag)
    : ConfigurationTarget (p.parameters, std::move (library), makeIdentity (typeTag), targetList, router),
      processor (p)
{
}

// The instance tag and the "preset" extension are fixed, so every file the tests save or load ends
// in ".preset".
ConfigurationTarget::Identity TestPresetTarget::makeIdentity (const juce::String& typeTag)
{
    Identity identity;
    identity.targetName = "Preset test";
    identity.typeTag = typeTag;
    identity.instanceTag = "instance-1";
    identity.fileExtension = "preset";
    return identity;
}

juce::ValueTree TestPresetTarget::createInitialState()
{
    return juce::ValueTree ("state");
}

juce::Result TestPresetTarget::getDataFromPlugin (juce::ValueTree& state)
{
    // A test-supplied getData replaces the plug-in's own answer completely, including its Result.
    if (getData)
        return getData (state);

    state = processor.parameters.copyState();
    return juce::Result::ok();
}

juce::Result TestPresetTarget::setDataInPlugin (const juce::ValueTree& state)
{
    // A deep copy is recorded before the state is applied. The state is replaced even when
    // setDataResult reports a failure.
    received.push_back (state.createCopy());
    processor.parameters.replaceState (state);
    return setDataResult;
}

} // namespace mxq::test
