/*
 * Tests how a GenericDialog reports which of its buttons answered. Each button of the text-entry
 * and yes/no dialogs must carry exactly its listed shortcuts, hide the dialog on a click and pass
 * its index to onResult, and do the same again after setTitleAndMessage brings the dialog back.
 * The receiver tests fix the order in which the Callback and onResult hear an answer, what a click
 * does when neither is set, and the index given for a button the dialog does not own. The last
 * suite deletes the dialog from inside a receiver and checks that nothing of it is used
 * afterwards.
 */
#include "DialogTestSupport.h"

using namespace mxq::test;

namespace
{

using DialogReceivers = DialogEditorFixture;

enum class Kind { textEntry, yesNo };

// Returns a dialog already placed in parent; the caller owns the pointer, and each test wraps it
// in a unique_ptr so the dialog is deleted at the end of the test.
mxq::GenericDialog* makeDialog (Kind kind, juce::Component& parent)
{
    // The text entry starts with "Warm pad" already in its field.
    return kind == Kind::textEntry ? mxq::showTextEntryDialog ("Save preset", "Name:", &parent, "Warm pad")
                                   : mxq::showYesNoDialog ("Overwrite", "Replace \"Warm pad\"?", &parent);
}

// Key codes rather than KeyPress objects: JUCE counts those as leaks when
// they outlive its leak check.
const int returnKey = juce::KeyPress::returnKey;
const int escapeKey = juce::KeyPress::escapeKey;

//==============================================================================
// Which button answers to what, and the index each one reports
struct ResultCase
{
    const char* name;
    Kind kind;
    // Matched against each button's text by buttonCalled, so it must equal the label exactly.
    const char* button;
    std::vector<int> keys;   // key codes of the button's shortcuts, among Return, Escape and 0
    // The only value onResult may receive for a click on this button.
    int index;
};

// Lets GoogleTest print a failing case by its name rather than by its raw bytes.
void PrintTo (const ResultCase& c, std::ostream* os) { *os << c.name; }

// yesNoYes lists no keys: Yes answers to no key, not even Return, so in a yes/no dialog only
// Escape, through No, answers from the keyboard.
const ResultCase resultCases[] = {
    { "textEntryOk",     Kind::textEntry, "Ok",     { returnKey }, 0 },
    { "textEntryCancel", Kind::textEntry, "Cancel", { escapeKey }, 1 },
    { "yesNoYes",        Kind::yesNo,     "Yes",    {},            0 },
    { "yesNoNo",         Kind::yesNo,     "No",     { escapeKey }, 1 },
};

class DialogResults : public DialogEditorFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P (DialogResults, AClickHidesTheDialogAndReportsTheButtonsIndex)
{
    const auto& c = GetParam();
    std::unique_ptr<mxq::GenericDialog> dialog (makeDialog (c.kind, *editor));

    std::vector<int> reported;
    dialog->onResult = [&reported] (int index) { reported.push_back (index); };

    auto* button = buttonCalled (*dialog, c.button);
    ASSERT_NE (button, nullptr);

    // Each of Return, Escape and 0 is checked: a listed code must be registered and an unlisted
    // one must not. Code 0 covers a button with no shortcut, which must not register an empty
    // KeyPress. The Shift form must never match, so a shortcut answers only to the bare key.
    for (const int code : { returnKey, escapeKey, 0 })
    {
        const auto wanted = std::find (c.keys.begin(), c.keys.end(), code) != c.keys.end();
        EXPECT_EQ (button->isRegisteredForShortcut (juce::KeyPress (code)), wanted) << "key code " << code;
        EXPECT_FALSE (button->isRegisteredForShortcut (juce::KeyPress (code, juce::ModifierKeys::shiftModifier, 0)));
    }

    // The click is expected to hide the dialog, so the dialog must be showing beforehand for the
    // later check to mean anything.
    ASSERT_TRUE (dialog->isVisible());
    button->triggerClick();
    // The click is delivered through the message queue, so results are read only after the queue
    // has been emptied.
    dispatchPendingMessages();

    // Exactly one report, so a single click never reaches onResult twice.
    EXPECT_EQ (reported, std::vector<int> { c.index });
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getParentComponent(), editor.get()) << "a click hides the dialog; the owner deletes it";

    // Brought up again, it answers again.
    dialog->setTitleAndMessage ("Again", "Once more");
    // setTitleAndMessage by itself makes the dialog visible again; no separate show call is
    // needed.
    EXPECT_TRUE (dialog->isVisible());
    button->triggerClick();
    dispatchPendingMessages();
    // The second answer is added after the first, which shows that the button and onResult still
    // work after the first answer.
    EXPECT_EQ (reported, (std::vector<int> { c.index, c.index }));
}

INSTANTIATE_TEST_SUITE_P (Buttons, DialogResults, ::testing::ValuesIn (resultCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// A KeyPress whose key code is 0 registers nothing, even with a modifier and a character; one with
// a nonzero code is registered as given.
TEST (DialogButtons, AShortcutWithKeyCodeZeroAddsNone)
{
    mxq::GenericDialog dialog;
    dialog.addButton ("Plain", juce::KeyPress (0, juce::ModifierKeys::commandModifier, 'x'));
    dialog.addButton ("Keyed", juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0));

    auto* plain = dialog.getButton (0);
    EXPECT_FALSE (plain->isRegisteredForShortcut (juce::KeyPress (0, juce::ModifierKeys::commandModifier, 'x')));
    EXPECT_FALSE (plain->isRegisteredForShortcut (juce::KeyPress()));
    EXPECT_TRUE (dialog.getButton (1)->isRegisteredForShortcut (juce::KeyPress ('k', juce::ModifierKeys::commandModifier, 0)));

    EXPECT_FALSE (plain->getWantsKeyboardFocus()) << "a focused button would answer Return";
    EXPECT_EQ (plain->getName(), "Plain");
    EXPECT_EQ (plain->getButtonText(), "Plain");
}

//==============================================================================
// Receivers
struct RecordingCallback : public mxq::GenericDialog::Callback
{
    // Every index the callback hears, in the order it hears them.
    std::vector<int> results;
    // Optional action run after each index is recorded; the tests use it to log the order of calls
    // or to delete the dialog.
    std::function<void()> then;

    void dialogFinished (int index) override
    {
        results.push_back (index);

        if (then)
            then();
    }
};

// Both receivers are set on a yes/no dialog and No is clicked; the log must show the callback
// before onResult, each with index 1.
TEST_F (DialogReceivers, TheCallbackHearsFirstThenOnResult)
{
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showYesNoDialog ("T", "M", editor.get()));

    std::vector<juce::String> order;
    RecordingCallback callback;
    callback.then = [&order] { order.push_back ("callback"); };
    dialog->callback = &callback;
    dialog->onResult = [&order] (int index) { order.push_back ("onResult " + juce::String (index)); };

    dialog->getButton (1)->triggerClick();
    dispatchPendingMessages();

    EXPECT_EQ (callback.results, std::vector<int> { 1 });
    EXPECT_EQ (order, (std::vector<juce::String> { "callback", "onResult 1" }));
}

// The SafePointer stays non-null only while the dialog exists, so the first check proves that a
// click with no receiver does not delete the dialog; the field keeps its "abc".
TEST_F (DialogReceivers, AClickWithNeitherReceiverOnlyHidesTheDialog)
{
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showTextEntryDialog ("T", "M", editor.get(), "abc"));
    juce::Component::SafePointer<mxq::GenericDialog> watch (dialog.get());

    dialog->getButton (0)->triggerClick();
    dispatchPendingMessages();

    ASSERT_NE (watch.getComponent(), nullptr);
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_EQ (dialog->getText(), "abc");
}

// The stranger shares the text "Yes" but is not one of the dialog's buttons. It is reported as
// getNumButtons, 2 here, which shows the dialog matches buttons by identity and not by text. It
// still hides the dialog.
TEST_F (DialogReceivers, AButtonThatIsNotTheDialogsReportsTheNumberOfButtons)
{
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showYesNoDialog ("T", "M", editor.get()));
    int reported = -1;
    dialog->onResult = [&reported] (int index) { reported = index; };

    juce::TextButton stranger ("Yes");
    dialog->buttonClicked (&stranger);
    EXPECT_EQ (reported, 2);
    EXPECT_FALSE (dialog->isVisible());
}

//==============================================================================
// Owners delete their dialog from inside the receivers. Run under the address
// sanitizer build, any touch of the dead dialog, its buttons or its onResult
// fails the run. Real keys and mouse clicks, which need a window, are in
// OnScreenDialogTests.cpp.
enum class Deleter { onResult, callback };
// triggered goes through the posted click and the message queue; direct calls buttonClicked on the
// test's own stack, with nothing queued.
enum class Click { triggered, direct };

struct DeletionCase
{
    const char* name;
    Deleter deleter;
    Click click;
};

void PrintTo (const DeletionCase& c, std::ostream* os) { *os << c.name; }

// There is no case for a callback with a direct call; the three cases cover each receiver after a
// triggered click, and onResult after a direct call.
const DeletionCase deletionCases[] = {
    { "onResultAfterTriggeredClick", Deleter::onResult, Click::triggered },
    { "onResultFromListenerCall",    Deleter::onResult, Click::direct },
    { "callbackAfterTriggeredClick", Deleter::callback, Click::triggered },
};

class DialogDeletedByItsOwner : public DialogEditorFixture, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P (DialogDeletedByItsOwner, InsideTheReceiverLeavesNothingTouched)
{
    const auto& c = GetParam();

    // The owner, as the preset windows keep theirs: an owning pointer, reset
    // in the result function. Its captures are big enough to live on the heap,
    // so a use of the destroyed function shows.
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showTextEntryDialog ("Rename", "New name:", editor.get(), "Old"));
    // Becomes null when the dialog is deleted, independent of the unique_ptr that deletes it.
    juce::Component::SafePointer<mxq::GenericDialog> watch (dialog.get());

    juce::String typed;
    std::vector<int> results;
    // Read as padding.substring (0, 0) and padding.length() - 200, which add an empty string and
    // zero, so the padding is read without changing the expected results.
    const juce::String padding (std::string (200, 'p'));
    RecordingCallback callback;

    // The text is read before reset, so typed must equal the initial "Old"; reset both deletes the
    // dialog and nulls the owning pointer.
    auto finish = [&dialog, &typed, padding] {
        typed = dialog->getText() + padding.substring (0, 0);
        dialog.reset();
    };

    // In the callback case the dialog is already deleted when onResult runs, yet onResult must
    // still be called with the answer.
    if (c.deleter == Deleter::callback)
    {
        callback.then = finish;
        dialog->callback = &callback;
    }

    // Reads its captures after the deletion, as an owner that goes on with
    // its own state would.
    dialog->onResult = [&results, finish, padding, deleter = c.deleter] (int index) {
        if (deleter == Deleter::onResult)
            finish();

        results.push_back (index + padding.length() - 200);
    };

    auto* cancel = dialog->getButton (1);

    switch (c.click)
    {
        case Click::triggered:
            cancel->triggerClick();
            dispatchPendingMessages();
            break;

        case Click::direct:
            dialog->buttonClicked (cancel);
            break;
    }

    // In every case the dialog is gone: the SafePointer and the owning pointer are both null.
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (typed, "Old");
    EXPECT_EQ (results, std::vector<int> { 1 }) << "onResult hears the answer even when the callback deleted the dialog";

    if (c.deleter == Deleter::callback)
    {
        EXPECT_EQ (callback.results, std::vector<int> { 1 });
    }

    EXPECT_EQ (editor->getNumChildComponents(), 0) << "the dialog and its shadow are gone from the editor";
}

INSTANTIATE_TEST_SUITE_P (Receivers, DialogDeletedByItsOwner, ::testing::ValuesIn (deletionCases),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
