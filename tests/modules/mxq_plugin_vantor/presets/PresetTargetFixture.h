/*
 * Builds on LibraryTest. SetUp runs the base setup first, then creates a test processor and a
 * TestPresetTarget over the inherited library, using the router and target list held here.
 * TearDown undoes this in reverse order. presetText produces the XML that a saved preset would
 * hold.
 */
#pragma once

#include "LibraryTestFixture.h"
#include "TestPresetTarget.h"

namespace mxq::test
{

/** A test plug-in with a configuration target over the fixture's library. */
class PresetTargetTest : public LibraryTest
{
public:
    void SetUp() override
    {
        LibraryTest::SetUp();
        processor = std::make_unique<TestPresetProcessor>();
        // The target is given the processor by reference, so the processor must be created first.
        target = std::make_unique<TestPresetTarget> (*processor, library, targets, router);
    }

    // Releasing the target before the processor keeps the target from outliving the processor it
    // refers to.
    void TearDown() override
    {
        target.reset();
        processor.reset();
        LibraryTest::TearDown();
    }

    /** The text of a preset as another target would have saved it. */
    juce::String presetText (float gain, const juce::String& typeTag, const juce::String& name = "Saved") const
    {
        juce::ValueTree state ("state");
        state.appendChild (juce::ValueTree ("PARAM", { { "id", "gain" }, { "value", gain } }), nullptr);
        state.appendChild (juce::ValueTree ("__metadata", { { "name", name } }), nullptr);

        // With an empty typeTag the __ident child is left out, so the text reads like a preset
        // that carries no identity.
        if (typeTag.isNotEmpty())
            state.appendChild (juce::ValueTree ("__ident", { { "type_tag", typeTag }, { "instance_tag", "x" },
                                                             { "plugin_name", "Zoli" } }), nullptr);

        return state.createXml()->toString();
    }

    MessageRouter router;
    juce::Array<ConfigurationTarget*> targets;
    std::unique_ptr<TestPresetProcessor> processor;
    std::unique_ptr<TestPresetTarget> target;
};

} // namespace mxq::test
