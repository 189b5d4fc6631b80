/*
 * Runs dialogs in a real, focused window and sends keys through RealKeyboard, checking what direct
 * calls cannot: that Return and Escape pass through the focused text field to the right buttons,
 * that Yes has no key, that the field takes the focus with its text selected, that typed and
 * pasted text is filtered, and that deleting the dialog in onResult after a real key or a mouse
 * event is handled. Events come back through the window system later, so each test pumps messages
 * until the state it waits for arrives.
 */
#include "DialogTestSupport.h"

#include <RealKeyboard.h>

using namespace mxq::test;

// These put the editor in a real window and press real keys through the X
// server; DisplayTests runs them under a virtual display.

namespace
{

enum class Kind { textEntry, yesNo };

// SetUp needs a working keyboard and an editor shown in a window that has the focus; TearDown
// deletes the editor and then empties the message queue.
struct OnScreenDialog : public ::testing::Test
{
    DialogTestProcessor processor;
    std::unique_ptr<DialogTestEditor> editor;
    zoli_test::RealKeyboard keyboard;

    void SetUp() override
    {
        MXQ_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (keyboard.isAvailable()) << "XTest client library missing (Debian package libxtst6)";

        editor = std::make_unique<DialogTestEditor> (processor);
        ASSERT_TRUE (zoli_test::showFocusedWindow (*editor)) << "the editor's window never took the focus";
    }

    void TearDown() override
    {
        editor.reset();
        dispatchPendingMessages();
    }

    // Opens the dialog in the fixture's editor; the caller owns the returned pointer.
    mxq::GenericDialog* open (Kind kind)
    {
        return kind == Kind::textEntry ? mxq::showTextEntryDialog ("Save preset", "Name:", editor.get(), "Old name")
                                       : mxq::showYesNoDialog ("Overwrite", "Replace it?", editor.get());
    }
};

//==============================================================================
struct KeyCase
{
    const char* name;
    Kind kind;
    unsigned long key;
    int index;
};

void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }

// There is no Return case for yes/no, because Yes has no key.
const KeyCase keyCases[] = {
    { "textEntryReturnIsOk",     Kind::textEntry, zoli_test::RealKeyboard::returnKey, 0 },
    { "textEntryEscapeIsCancel", Kind::textEntry, zoli_test::RealKeyboard::escapeKey, 1 },
    { "yesNoEscapeIsNo",         Kind::yesNo,     zoli_test::RealKeyboard::escapeKey, 1 },
};

class OnScreenDialogKeys : public OnScreenDialog, public ::testing::WithParamInterface<KeyCase> {};

TEST_P (OnScreenDialogKeys, ARealKeyPressesItsButton)
{
    const auto& c = GetParam();
    std::unique_ptr<mxq::GenericDialog> dialog (open (c.kind));

    std::vector<int> results;
    dialog->onResult = [&results] (int index) { results.push_back (index); };

    // The key must arrive while the field holds the focus, so the test waits for it. A yes/no
    // dialog has no field, and the wait is skipped.
    if (auto* field = dialog->getTextEditor())
    {
        ASSERT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->hasKeyboardFocus (false); }))
            << "the text field never took the focus";
    }

    // Twice: brought up again after the first answer, it answers again.
    for (int round = 1; round <= 2; ++round)
    {
        ASSERT_TRUE (keyboard.tap (c.key));
        // Waits until this round's answer has arrived, so results holds round entries.
        EXPECT_TRUE (zoli_test::pumpMessagesUntil ([&results, round] { return (int) results.size() >= round; }))
            << "round " << round;
        EXPECT_FALSE (dialog->isVisible());

        // Brings the dialog back for the second round.
        dialog->setTitleAndMessage ("Again", "Once more");
    }

    EXPECT_EQ (results, (std::vector<int> { c.index, c.index }));
}

INSTANTIATE_TEST_SUITE_P (Keys, OnScreenDialogKeys, ::testing::ValuesIn (keyCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (OnScreenDialog, YesHasNoKeyNotEvenReturn)
{
    std::unique_ptr<mxq::GenericDialog> dialog (open (Kind::yesNo));

    std::vector<int> results;
    dialog->onResult = [&results] (int index) { results.push_back (index); };

    // Keys arrive in order: once Escape has answered, Return has been handled.
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::returnKey));
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::escapeKey));
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([&results] { return ! results.empty(); }));

    // Only Escape's answer, 1, arrives; Return reached nothing.
    EXPECT_EQ (results, std::vector<int> { 1 });
}

//==============================================================================
TEST_F (OnScreenDialog, TheTextFieldTakesTheFocusWithItsTextSelectedSoTypingReplacesIt)
{
    std::unique_ptr<mxq::GenericDialog> dialog (open (Kind::textEntry));
    auto* field = dialog->getTextEditor();

    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->hasKeyboardFocus (false); }));
    EXPECT_EQ (field->getHighlightedRegion(), juce::Range<int> (0, 8));

    // A slash is not allowed in a name.
    ASSERT_TRUE (keyboard.type ("new"));
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::slashKey));
    ASSERT_TRUE (keyboard.type ("pad"));
    EXPECT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->getText() == "newpad"; }))
        << field->getText();

    int result = -1;
    dialog->onResult = [&result] (int index) { result = index; };
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::returnKey));
    EXPECT_TRUE (zoli_test::pumpMessagesUntil ([&result] { return result >= 0; }));
    EXPECT_EQ (result, 0);
    EXPECT_EQ (dialog->getText(), "newpad");
}

// Pasting "../" followed by "ab/" repeated 40 times leaves 24 copies of "ab": the slashes and the
// leading dots are not kept, and the text stops at 48 characters.
TEST_F (OnScreenDialog, PastedTextIsFilteredAndCut)
{
    std::unique_ptr<mxq::GenericDialog> dialog (open (Kind::textEntry));
    auto* field = dialog->getTextEditor();
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->hasKeyboardFocus (false); }));

    juce::SystemClipboard::copyTextToClipboard ("../" + juce::String::repeatedString ("ab/", 40));
    field->paste();

    EXPECT_EQ (field->getText(), juce::String::repeatedString ("ab", 24));
}

//==============================================================================
// The owner deletes the dialog in onResult, after a real key or a mouse click.
TEST_F (OnScreenDialog, DeletingTheDialogInOnResultAfterARealKey)
{
    std::unique_ptr<mxq::GenericDialog> dialog (open (Kind::textEntry));
    auto* field = dialog->getTextEditor();
    ASSERT_TRUE (zoli_test::pumpMessagesUntil ([field] { return field->hasKeyboardFocus (false); }));

    int result = -1;
    dialog->onResult = [&dialog, &result] (int index) { result = index; dialog.reset(); };

    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::escapeKey));
    EXPECT_TRUE (zoli_test::pumpMessagesUntil ([&dialog] { return dialog == nullptr; }));
    EXPECT_EQ (result, 1);

    // The editor goes on taking keys.
    ASSERT_TRUE (keyboard.tap (zoli_test::RealKeyboard::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (editor->getNumChildComponents(), 0);
}

TEST_F (OnScreenDialog, DeletingTheDialogInOnResultAfterAMouseClick)
{
    std::unique_ptr<mxq::GenericDialog> dialog (open (Kind::yesNo));

    int result = -1;
    dialog->onResult = [&dialog, &result] (int index) { result = index; dialog.reset(); };

    auto* yes = dialog->getButton (0);
    ASSERT_TRUE (yes->isShowing());
    const auto event = mouseEventFor (*yes, { 5.0f, 5.0f });
    // The cast calls the mouse handlers through Component, where they are public, with a press and
    // release at (5, 5) inside Yes.
    static_cast<juce::Component*> (yes)->mouseDown (event);
    static_cast<juce::Component*> (yes)->mouseUp (event);
    dispatchPendingMessages();

    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (result, 0);
}

} // namespace
