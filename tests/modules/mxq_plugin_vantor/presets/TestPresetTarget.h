#pragma once

#include "PresetTestSupport.h"
#include "StubProcessor.h"

#include <functional>
#include <vector>

namespace mxq::test
{

/** A small plug-in whose whole state is an AudioProcessorValueTreeState
    with two parameters, "gain" and "bypass". */
class TestPresetProcessor : public zoli_test::StubProcessor
{
public:
    TestPresetProcessor();

    float getGain() const;
    void setGain (float newValue);

    juce::AudioProcessorValueTreeState parameters;
};

/** A configuration target over the test plug-in that records what it is
    given and can be told to fail. */
class TestPresetTarget : public ConfigurationTarget
{
public:
    TestPresetTarget (TestPresetProcessor& processor,
                      LibrarySuperRoot::Ptr library,
                      juce::Array<ConfigurationTarget*>& targetList,
                      MessageRouter& router,
                      const juce::String& typeTag = "zoli-test");

    juce::ValueTree createInitialState() override;
    juce::Result getDataFromPlugin (juce::ValueTree& state) override;
    juce::Result setDataInPlugin (const juce::ValueTree& state) override;

    /** Replaces how the plug-in answers getDataFromPlugin. */
    std::function<juce::Result (juce::ValueTree&)> getData;

    /** Deep copies of every tree setDataInPlugin was given. */
    std::vector<juce::ValueTree> received;

    juce::Result setDataResult = juce::Result::ok();

    static Identity makeIdentity (const juce::String& typeTag);

private:
    TestPresetProcessor& processor;
};

/** Records listener calls as "<name> library" and "<name> current". */
class ListenerRecorder : public ConfigurationTarget::Listener
{
public:
    ListenerRecorder (juce::StringArray& log, const juce::String& name) : calls (log), listenerName (name) {}

    void currentPresetChanged (ConfigurationTarget*) override { calls.add (listenerName + " current"); }
    void presetLibraryChanged (ConfigurationTarget*) override { calls.add (listenerName + " library"); }

private:
    juce::StringArray& calls;
    juce::String listenerName;
};

} // namespace mxq::test
