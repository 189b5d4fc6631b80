#pragma once

#include "../presets/PresetTargetFixture.h"

#include <gtest/gtest.h>
#include <MessagePump.h>

namespace mxq::test
{

/** A plain editor of the plug-in's size, for dialogs and windows to cover. */
class HeaderTestEditor : public juce::AudioProcessorEditor
{
public:
    explicit HeaderTestEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)    { setSize (280, 208); }
    void paint (juce::Graphics& g) override    { g.fillAll (juce::Colours::darkgrey); }
};

/** Records what would have opened a browser or a file manager. */
struct HeaderRecordingOpener : DesktopOpener
{
    juce::StringArray opened;
    bool openWebPage (const juce::URL& address) override    { opened.add ("web " + address.toString (false)); return true; }
    void revealFile (const juce::File& file) override       { opened.add ("reveal " + file.getFullPathName()); }
};

/** Records the messages broadcast on a router by name. */
struct MessageRecorder : MxqMessageHandler
{
    explicit MessageRecorder (MessageRouter& r) : router (r)    { router.addAllMessageHandler (this); }
    ~MessageRecorder() override                                 { router.removeHandler (this); }

    void handleMessage (const Message& message) override
    {
        for (auto* name : { "msg/show_error", "msg/refresh_presets", "msg/show_about", "msg/play_tour", "msg/show_settings" })
        {
            if (router.getMessageId (name) == message.id)
            {
                received.add (juce::String (name) + (message.payload.isString() ? " " + message.payload.toString() : juce::String()));
                return;
            }
        }
    }

    MessageRouter& router;
    juce::StringArray received;
};

using zoli_test::pumpMessagesUntil;

/** Runs the message loop until nothing is pending. */
inline void pumpPendingMessages()
{
    zoli_test::dispatchPendingMessages();
}

/** A preset target with an editor, a router proxy and a message recorder. */
class HeaderTest : public PresetTargetTest
{
public:
    void SetUp() override
    {
        PresetTargetTest::SetUp();
        editor = std::make_unique<HeaderTestEditor> (*processor);
        proxy = std::make_unique<MessageRouterProxy> (&router);
        messages = std::make_unique<MessageRecorder> (router);
    }

    void TearDown() override
    {
        editor.reset();
        pumpPendingMessages();
        messages.reset();
        proxy.reset();
        PresetTargetTest::TearDown();
    }

    /** The button of a dialog with that text. */
    static juce::TextButton* buttonOf (GenericDialog* dialog, const juce::String& text)
    {
        if (dialog != nullptr)
            for (int i = 0; i < dialog->getNumButtons(); ++i)
                if (dialog->getButton (i)->getButtonText() == text)
                    return dialog->getButton (i);

        return nullptr;
    }

    static void click (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        pumpPendingMessages();
    }

    std::unique_ptr<HeaderTestEditor> editor;
    std::unique_ptr<MessageRouterProxy> proxy;
    std::unique_ptr<MessageRecorder> messages;
};

} // namespace mxq::test
