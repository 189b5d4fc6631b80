/*
 * Helpers and a fixture for editor tests. They find a slider's text box and the JLabel caption a
 * component holds in its properties, snapshot components, and read or set parameters by plain
 * value. EditorFixture builds the editor through createEditor, as a host does, and holds it beside
 * the processor. TearDown drops the editor first and then delivers pending messages while the
 * processor still exists.
 */
#pragma once

#include <gtest/gtest.h>

#include "PluginEditor.h"
#include "JLabel.h"
#include "MessagePump.h"

namespace editor_test
{
    /* Returns the first child that is a juce::Label, or nullptr if the slider has none. */
    inline juce::Label* findTextBox (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    inline JLabel* findCaption (juce::Component& target)
    {
        /* The caption is looked up through the target's property set, so this yields nullptr when
           the property is absent or holds some other kind of object. */
        return dynamic_cast<JLabel*> (target.getProperties()[JLabel::propertyKey].getObject());
    }

    inline juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    inline float rawValue (ZoliAudioProcessor& processor, const char* id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    inline void setParameter (ZoliAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        /* setValueNotifyingHost takes a normalised 0..1 value, so the plain value is converted
           through the parameter's range first. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A processor and an editor made the way a host makes them. */
    struct EditorFixture : public ::testing::Test
    {
        ZoliAudioProcessor processor;
        std::unique_ptr<ZoliAudioProcessorEditor> editor;

        void openEditor()
        {
            /* The editor stays in a base-type unique_ptr until the cast is checked, so a failed
               ASSERT_NE returns from here and still deletes it; only then is ownership moved into
               the fixture. */
            std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
            auto* zoliEditor = dynamic_cast<ZoliAudioProcessorEditor*> (created.get());
            ASSERT_NE (zoliEditor, nullptr) << "createEditor must build the plug-in's own editor";
            created.release();
            editor.reset (zoliEditor);
        }

        void TearDown() override
        {
            editor.reset();
            /* Messages posted while the editor was being destroyed are handled here, while the
               processor member is still alive. */
            zoli_test::dispatchPendingMessages();
        }
    };
}
