/*
 * Checks the text-entry and yes/no dialogs shown over an editor. It covers the character filter
 * and 48-character cap on typed and pasted names, the initial text that is left unfiltered, the
 * body text and buttons, and parenting. Each parameterised case opens one dialog and places the
 * caret, either at the end or over a full selection. It then types or inserts its input and
 * compares the field's text with the dialog's own getText.
 */
#include "DialogTestSupport.h"

using namespace mxq::test;

namespace
{

using StandardDialogsInEditor = DialogEditorFixture;

// Underscore, hyphen, space, 26 upper-case and 26 lower-case letters and 10 digits: 3 + 52 + 10 =
// 65 characters.
const juce::String allowed ("_- ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

// Pins the library's list and cap to these values, so a change to either fails here by name
// instead of in the parameterised cases below.
TEST (TextEntryFilter, AllowsExactlyTheSixtyFiveNameCharacters)
{
    EXPECT_EQ (juce::String (mxq::textEntryAllowedCharacters), allowed);
    EXPECT_EQ (allowed.length(), 65);
    EXPECT_EQ (mxq::textEntryMaxLength, 48);
}

//==============================================================================
// What typing and pasting leave in the field
struct FilterCase
{
    // Printed by PrintTo and used as the instance suffix by INSTANTIATE_TEST_SUITE_P, so it must
    // be a unique valid test-name identifier.
    const char* name;
    juce::String initial;
    bool selectAllFirst;     // as when the field takes the focus
    bool paste;              // all at once, as a paste inserts it
    juce::String input;
    juce::String expected;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo (const FilterCase& c, std::ostream* os) { *os << c.name; }

const juce::String sixtyA = juce::String::repeatedString ("a", 60);
const juce::String fortyEightA = juce::String::repeatedString ("a", 48);
// 5 + 55 = 60 characters: over the cap, and holding a slash the filter would cut if typed.
const juce::String initialWithSlash = "Bass/" + juce::String::repeatedString ("x", 55);

// Worked examples: "Pad " is 4 characters, so only 44 of the 60 a's fit (4 + 44 = 48). A full
// selection is replaced, so the whole 48 are free again. A 60-character initial text is already
// over the cap, so nothing more is taken.
const FilterCase filterCases[] = {
    { "typedNameKept",            "",     false, false, "Warm Pad_2-b",        "Warm Pad_2-b" },
    { "typedOtherCharactersCut",  "",     false, false, "a/b\\c.d:e*f?\"g<h>|", "abcdefgh" },
    { "typedUnicodeCut",          "",     false, false, juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x82\xac"), "caf " },
    { "typedPast48Cut",           "",     false, false, sixtyA,                fortyEightA },
    { "pastedPast48Cut",          "",     false, true,  sixtyA,                fortyEightA },
    { "pastedOtherCharactersCut", "",     false, true,  "../../etc/passwd",    "etcpasswd" },
    { "pastedTabsAndNewlinesCut", "",     false, true,  "two\tlines\nhere",    "twolineshere" },
    { "appendedUpTo48InAll",      "Pad ", false, false, sixtyA,                "Pad " + juce::String::repeatedString ("a", 44) },
    { "selectedTextIsReplaced",   "Old name", true, false, "New",              "New" },
    { "replacingCountsFromZero",  "Old name", true, true,  sixtyA,             fortyEightA },
    { "longInitialLeavesNoRoom",  initialWithSlash, false, false, "more",  initialWithSlash },
};

class TextEntryFilter : public DialogEditorFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P (TextEntryFilter, KeepsTheAllowedCharactersUpTo48)
{
    const auto& c = GetParam();
    const auto& initial = c.initial;

    // The unique_ptr owns the dialog, so it is deleted when each case ends.
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showTextEntryDialog ("Name", "Type a name", editor.get(), initial));
    auto* field = dialog->getTextEditor();
    ASSERT_NE (field, nullptr);
    // The initial text must be in the field before any input, or the appended cases would start
    // from the wrong text.
    EXPECT_EQ (field->getText(), initial);

    // selectAll makes the input replace the old text; otherwise the caret at the end makes it
    // append.
    if (c.selectAllFirst)
        field->selectAll();
    else
        field->moveCaretToEnd();

    // insertTextAtCaret hands the whole string over in one insertion, as a paste does; typeInto
    // takes the other path.
    if (c.paste)
        field->insertTextAtCaret (c.input);
    else
        typeInto (*field, c.input);

    EXPECT_EQ (field->getText(), c.expected);
    // The dialog's getText must report exactly what the field holds after filtering.
    EXPECT_EQ (dialog->getText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Inputs, TextEntryFilter, ::testing::ValuesIn (filterCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (StandardDialogsInEditor, TheInitialTextIsKeptAsGiven)
{
    // Set before the filter, so longer names and other characters survive;
    // callers that make file names from it check it themselves.
    const juce::String initial = "Bass/" + juce::String::repeatedString ("x", 55);
    ASSERT_EQ (initial.length(), 60);

    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showTextEntryDialog ("Name", "Type a name", editor.get(), initial));
    EXPECT_EQ (dialog->getText(), initial);
    // The caret sits after the 60th character, at the end of the unfiltered initial text.
    EXPECT_EQ (dialog->getTextEditor()->getCaretPosition(), 60);
}

//==============================================================================
// How the two questions are built
TEST_F (StandardDialogsInEditor, TheTextEntryDialogIsShownOverTheEditorWithOkAndCancel)
{
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showTextEntryDialog ("Save preset", "Name:", editor.get(), "Warm"));

    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 10, 260, 188));
    // The title and the message are joined by a blank line.
    EXPECT_EQ (dialog->getBody().getText().getText(), "Save preset\n\nName:");

    ASSERT_EQ (dialog->getNumButtons(), 2);
    EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Ok");
    EXPECT_EQ (dialog->getButton (1)->getButtonText(), "Cancel");

    ASSERT_NE (dialog->getTextEditor(), nullptr);
    EXPECT_EQ (dialog->getTextEditor()->getName(), juce::String());
    EXPECT_EQ (dialog->getText(), "Warm");
}

TEST_F (StandardDialogsInEditor, TheYesNoDialogIsShownOverTheEditorWithoutATextField)
{
    std::unique_ptr<mxq::GenericDialog> dialog (mxq::showYesNoDialog ("Overwrite", "Replace it?", editor.get()));

    EXPECT_EQ (dialog->getParentComponent(), editor.get());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getTextEditor(), nullptr);
    EXPECT_EQ (dialog->getText(), juce::String());
    EXPECT_EQ (dialog->getBody().getText().getText(), "Overwrite\n\nReplace it?");

    ASSERT_EQ (dialog->getNumButtons(), 2);
    EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Yes");
    EXPECT_EQ (dialog->getButton (1)->getButtonText(), "No");
}

TEST (StandardDialogs, WithoutAnEditorTheyAreBuiltAndVisibleButUnparented)
{
    juce::Component plain;

    // A parent that is not the editor and a null parent both leave the dialog unparented, yet it
    // is still built and visible.
    for (auto* parent : { &plain, (juce::Component*) nullptr })
    {
        std::unique_ptr<mxq::GenericDialog> textEntry (mxq::showTextEntryDialog ("T", "M", parent, "x"));
        std::unique_ptr<mxq::GenericDialog> yesNo (mxq::showYesNoDialog ("T", "M", parent));

        for (auto* dialog : { textEntry.get(), yesNo.get() })
        {
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getParentComponent(), nullptr);
            EXPECT_TRUE (dialog->isVisible());
            EXPECT_EQ (dialog->getNumButtons(), 2);
        }
    }
}

} // namespace
