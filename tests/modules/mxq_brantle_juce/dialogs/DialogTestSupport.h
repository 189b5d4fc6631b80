#pragma once

#include <gtest/gtest.h>
#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "../look_and_feel/WidgetTestSupport.h"
#include "StubProcessor.h"

namespace mxq::test
{

/** The least a processor must be to own an editor. */
class DialogTestProcessor : public zoli_test::StubProcessor
{
public:
    DialogTestProcessor() : zoli_test::StubProcessor ("Test") {}
};

/** A plain editor of the plug-in's size, 280 x 208. */
class DialogTestEditor : public juce::AudioProcessorEditor
{
public:
    explicit DialogTestEditor (DialogTestProcessor& p, int width = 280, int height = 208)
        : juce::AudioProcessorEditor (p)
    {
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override   { g.fillAll (juce::Colour (0xff405060)); }
};

/** A processor with its editor, torn down with the message queue emptied. */
struct DialogEditorFixture : public ::testing::Test
{
    DialogTestProcessor processor;
    std::unique_ptr<DialogTestEditor> editor = std::make_unique<DialogTestEditor> (processor);

    void TearDown() override
    {
        editor.reset();
        dispatchPendingMessages();
    }
};

inline juce::TextButton* buttonCalled (const GenericDialog& dialog, const juce::String& text)
{
    for (int i = 0; i < dialog.getNumButtons(); ++i)
        if (dialog.getButton (i)->getButtonText() == text)
            return dialog.getButton (i);

    return nullptr;
}

/** Types the text into the editor one key at a time, as the keyboard would. */
inline void typeInto (juce::TextEditor& field, const juce::String& text)
{
    for (auto c : text)
        field.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
}

/** Holders of the process-wide assets other than the caller. */
inline int otherAssetHolders()
{
    const juce::SharedResourcePointer<SharedAssets> probe;
    return probe.getReferenceCount() - 1;
}

} // namespace mxq::test
