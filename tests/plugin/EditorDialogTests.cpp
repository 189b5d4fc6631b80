/*
 * Tests the mxq dialogs and window holder when they are placed over the editor. The text-entry and
 * yes/no dialogs are expected to lie over the editor and inside it, and BasicWindowHolder to fit
 * its parent less its border. The off-screen tests check bounds and a few snapshot pixels, then
 * save a PNG through writePicture for people to look at. OnScreenEditorDialog puts the editor in a
 * real focused window and drives the dialog with real key presses; it skips when there is no
 * display.
 */
#include "EditorTestSupport.h"

#include <RealKeyboard.h>
#include <VirtualDisplay.h>

using namespace editor_test;

// The framework's dialogs and window holder over the plug-in's own editor.

namespace
{

/** The editor with a dialog or window over it, written as a PNG next to the
    test program for people to look at. */
void writePicture (juce::Component& editor, const char* fileName)
{
    // The old file is deleted first because juce::FileOutputStream writes at the end of an
    // existing file. A failed ASSERT returns only from this helper.
    const auto image = snapshot (editor);
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile (fileName);
    file.deleteFile();

    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Takes a fresh snapshot on each call.
juce::Colour pixel (juce::Component& editor, int x, int y)
{
    return snapshot (editor).getPixelAt (x, y);
}

struct EditorDialogs : public EditorFixture
{
    // Every test in this suite starts with the editor open.
    void SetUp() override   { openEditor(); }
};

TEST_F (EditorDialogs, TheTextEntryDialogLiesOverTheEditorFoundFromAKnob)
{
    // The dialog is given the master knob rather than the editor, and the next check expects its
    // parent to be the editor itself. Its bounds are the editor's 280x208 inset by 10 on each
    // side.
    std::unique_ptr<mxq::GenericDialog> dialog (
        mxq::showTextEntryDialog ("Save preset", "Name of the new preset:", &editor->getMasterKnob(), "Warm pad"));

    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 10, 260, 188));
    EXPECT_EQ (dialog->getTextEditor()->getBounds(), juce::Rectangle<int> (24, 95, 212, 20));

    // The white outline of the panel, 5 pixels in from its edge.
    EXPECT_EQ (pixel (*editor, 10 + 5, 10 + 94), juce::Colour (0xffffffff));

    writePicture (*editor, "dialog-text-entry.png");
}

TEST_F (EditorDialogs, TheYesNoDialogLiesOverTheEditor)
{
    std::unique_ptr<mxq::GenericDialog> dialog (
        mxq::showYesNoDialog ("Overwrite preset", "\"Warm pad\" exists. Replace it?", editor.get()));

    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 10, 260, 188));
    writePicture (*editor, "dialog-yes-no.png");
}

TEST_F (EditorDialogs, TheWindowHolderFitsTheEditorLessItsBorder)
{
    // The holder is given its own Label and ownsContent is set, so the label is not deleted by the
    // test. The holder is expected at the same 10-pixel inset as the dialogs.
    auto holder = std::make_unique<mxq::BasicWindowHolder>();
    auto* content = new juce::Label ({}, "Content");
    content->setColour (juce::Label::textColourId, juce::Colours::white);
    content->setJustificationType (juce::Justification::centred);
    holder->content = content;
    holder->addAndMakeVisible (content);
    holder->ownsContent = true;
    holder->setWindowTitle ("Preset Manager");
    holder->border = 10;
    holder->fitToParent = true;
    editor->addAndMakeVisible (*holder);

    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (10, 10, 260, 188));
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (25, 45, 210, 118));

    // The frame's white outline.
    EXPECT_EQ (pixel (*editor, 10 + 15, 10 + 100), juce::Colour (0xffffffff));

    writePicture (*editor, "window-holder.png");
}

//==============================================================================
// A person at the keyboard: the editor in a real window, real key presses.
struct OnScreenEditorDialog : public EditorFixture
{
    // Sends real key presses; SetUp checks that it is available before any test uses it.
    zoli_test::RealKeyboard keyboard;

    // Key presses go to whichever window has the focus, so SetUp fails the test unless the
    // editor's window takes the focus.
    void SetUp() override
    {
        ZOLI_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (keyboard.isAvailable()) << "XTest client library missing (Debian package libxtst6)";

        openEditor();
        ASSERT_TRUE (zoli_test::showFocusedWindow (*editor)) << "the editor's window never took the focus";
    }
};

TEST_F (OnScreenEditorDialog, ReturnAndEscapeInTheTextFieldAnswerOkAndCancel)
{
    std::unique_ptr<mxq::GenericDialog> dialog (
        mxq::showTextEntryDialog ("Save preset", "Name:", &editor->getNoiseKnob(), "Warm pad"));

    // Collects each result index in order: Return is expected to give 0 and Escape 1.
    std::vector<int> results;
    dialog->onResult = [&results] (int index) { results.push_back (index); };

    auto* field = dialog->getTextEditor();
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->hasKeyboardFocus (false); }))
        << "the text field never took the focus";
    // The starting text "Warm pad" is selected in full (8 characters), so typing replaces it.
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 8));

    ASSERT_TRUE (keyboard.type ("soft"));
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::returnKey));
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([&results] { return results.size() == 1; }));
    EXPECT_EQ (dialog->getText(), "soft");
    EXPECT_FALSE (dialog->isVisible());

    // The same dialog is reused with a new title. The test then waits for the field to have the
    // focus again before pressing Escape.
    dialog->setTitleAndMessage ("Rename", "New name:");
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->hasKeyboardFocus (false); }));
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::escapeKey));
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([&results] { return results.size() == 2; }));

    EXPECT_EQ (results, (std::vector<int> { 0, 1 }));

    // The owner deletes it; the editor carries on.
    dialog.reset();
    zoli_test::dispatchPendingMessages();
    EXPECT_TRUE (editor->isShowing());
}

} // namespace
