/*
 * Pins GenericDialog's geometry, texts, text field, painting and hold on shared assets. The layout
 * cases place a dialog in editors of several sizes through showInside and compare every rectangle.
 * Further tests cover how showInside climbs the parent chain to an editor, refitting when the
 * editor resizes, the attributed strings built by setTitleAndMessage and setMessage, the text
 * field's keys and focus order, and the shapes paint records into a RecordingContext. Most tests
 * build the dialog on the stack with no window, so they inspect state without showing anything.
 */
#include "DialogTestSupport.h"

using namespace mxq::test;

namespace
{

using DialogInEditor = DialogEditorFixture;

using Rect = juce::Rectangle<int>;

//==============================================================================
// Layout inside editors of several sizes, with and without a text field
struct LayoutCase
{
    const char* name;
    int editorWidth, editorHeight;
    bool withTextField;
    Rect dialog, box, body, textField, buttonRow;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Worked for 280 x 208: the dialog is inset 10, 260 x 188; the box is that less 24 per side, 212 x
// 140 at (24, 24) in the dialog's coordinates. The row is right aligned to the box, 236 - 124 =
// 112, and its top is the box height less 20, 140 - 20 = 120. The field sits 25 above, at 95, and
// the body ends 5 above the next row. In the 600 editor, 532 is capped to 400 and centred, (580 -
// 400) / 2 = 90.
const LayoutCase layoutCases[] = {
    // The plug-in's own size. The text field overlaps the message's lowest
    // 19 pixels, and the rows count from the dialog's top edge.
    { "pluginEditorWithTextField",    280, 208, true,
      { 10, 10, 260, 188 }, { 24, 24, 212, 140 }, { 24, 24, 212, 90 },  { 24, 95, 212, 20 }, { 112, 120, 124, 20 } },
    { "pluginEditorWithoutTextField", 280, 208, false,
      { 10, 10, 260, 188 }, { 24, 24, 212, 140 }, { 24, 24, 212, 115 }, {},                  { 112, 120, 124, 20 } },
    // A large editor: the box stops at 400 x 400 around the centre, while the
    // rows still count from the dialog's top edge.
    { "largeEditorWithTextField",     600, 600, true,
      { 10, 10, 580, 580 }, { 90, 90, 400, 400 }, { 90, 90, 400, 350 }, { 90, 355, 400, 20 }, { 366, 380, 124, 20 } },
    { "wideEditorWithoutTextField",   900, 208, false,
      { 10, 10, 880, 188 }, { 240, 24, 400, 140 }, { 240, 24, 400, 115 }, {},                 { 516, 120, 124, 20 } },
};

// No fixture: each case builds its own processor and editor at the case's size.
class DialogLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (DialogLayout, FollowsTheEditorsSize)
{
    const auto& c = GetParam();
    DialogTestProcessor processor;
    DialogTestEditor editor (processor, c.editorWidth, c.editorHeight);

    mxq::GenericDialog dialog;

    if (c.withTextField)
        dialog.addTextField ("name", "Initial");

    dialog.addButton ("Ok", juce::KeyPress (juce::KeyPress::returnKey));
    dialog.addButton ("Cancel", juce::KeyPress (juce::KeyPress::escapeKey));
    // The dialog is placed before its texts are set, and all bounds are read after both calls.
    dialog.showInside (&editor);
    dialog.setTitleAndMessage ("Title", "Message");

    EXPECT_EQ (dialog.getParentComponent(), &editor);
    EXPECT_EQ (dialog.getBounds(), c.dialog);
    EXPECT_EQ (dialog.getBoxBounds(), c.box);
    EXPECT_EQ (dialog.getBody().getBounds(), c.body);
    EXPECT_EQ (dialog.getButtonRow().getBounds(), c.buttonRow);

    if (c.withTextField)
    {
        ASSERT_NE (dialog.getTextEditor(), nullptr);
        EXPECT_EQ (dialog.getTextEditor()->getBounds(), c.textField);
    }

    // 60 x 20 buttons, 4 pixels apart.
    ASSERT_EQ (dialog.getNumButtons(), 2);
    // These bounds are relative to the button row, not to the dialog.
    EXPECT_EQ (dialog.getButton (0)->getBounds(), Rect (0, 0, 60, 20));
    EXPECT_EQ (dialog.getButton (1)->getBounds(), Rect (64, 0, 60, 20));

    EXPECT_TRUE (dialog.isVisible());
    // The dialog stays above the editor's other children.
    EXPECT_TRUE (dialog.isAlwaysOnTop());
}

INSTANTIATE_TEST_SUITE_P (Editors, DialogLayout, ::testing::ValuesIn (layoutCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// The row is 60 pixels per button plus 4 between neighbours: 60, then 60 + 4 + 60 = 124, up to 4 *
// 60 + 3 * 4 = 252. Each new button goes into the row.
TEST (DialogLayout, ButtonRowGrowsWithEachButton)
{
    mxq::GenericDialog dialog;

    const int expectedWidths[] = { 60, 124, 188, 252 };

    for (int i = 0; i < 4; ++i)
    {
        dialog.addButton ("B" + juce::String (i), {});
        EXPECT_EQ (dialog.getButtonRow().getWidth(), expectedWidths[i]);
        EXPECT_EQ (dialog.getButtonRow().getHeight(), 20);
        EXPECT_EQ (dialog.getButton (i)->getParentComponent(), &dialog.getButtonRow());
    }
}

// children is a reference, so its later sizes show the same list changing. A text field goes
// between the body and the row. A second field replaces the first, leaving three children, and the
// dialog's own child count stays 3, so the old field is also gone from the dialog.
TEST (DialogLayout, ContentChildrenAreBodyTextFieldAndButtonRowInThatOrder)
{
    mxq::GenericDialog dialog;
    dialog.addButton ("Ok", {});

    const auto& children = dialog.getContentChildren();
    ASSERT_EQ (children.size(), 2);
    EXPECT_EQ (children[0], &dialog.getBody());
    EXPECT_EQ (children[1], &dialog.getButtonRow());

    dialog.addTextField ("a", "first");
    auto* first = dialog.getTextEditor();
    ASSERT_EQ (children.size(), 3);
    EXPECT_EQ (children[1], first);

    // A second text field replaces the first.
    dialog.addTextField ("b", "second");
    ASSERT_EQ (children.size(), 3);
    EXPECT_EQ (children[1], dialog.getTextEditor());
    EXPECT_EQ (dialog.getText(), "second");
    EXPECT_EQ (dialog.getNumChildComponents(), 3);

    for (auto* child : children)
    {
        EXPECT_EQ (child->getParentComponent(), &dialog);
        EXPECT_TRUE (child->isVisible());
    }
}

// After the dialog is made 8 pixels wide and then 8 pixels tall, the children keep the bounds they
// had before.
TEST (DialogLayout, ADialogNoLargerThanTwiceItsSpacingLeavesItsChildrenAlone)
{
    mxq::GenericDialog dialog;
    dialog.addTextField ({}, {});
    dialog.addButton ("Ok", {});
    dialog.setTitleAndMessage ("T", "M");

    const auto body = dialog.getBody().getBounds();
    const auto field = dialog.getTextEditor()->getBounds();
    const auto row = dialog.getButtonRow().getBounds();

    dialog.setSize (8, 300);
    dialog.setSize (300, 8);

    EXPECT_EQ (dialog.getBody().getBounds(), body);
    EXPECT_EQ (dialog.getTextEditor()->getBounds(), field);
    EXPECT_EQ (dialog.getButtonRow().getBounds(), row);
}

//==============================================================================
// Finding the editor
TEST_F (DialogInEditor, ShowInsideFindsTheEditorUpTo100AncestorsAway)
{
    // The dialog is shown from the bottom of a chain depth levels below the editor. Depths up to
    // 100 must reach the editor; at 101 the dialog stays unparented and isShownInParent is false.
    for (const int depth : { 0, 1, 99, 100, 101 })
    {
        // A chain of plain components, depth levels below the editor.
        juce::OwnedArray<juce::Component> chain;
        juce::Component* parent = editor.get();

        for (int i = 0; i < depth; ++i)
        {
            auto* next = chain.add (new juce::Component());
            parent->addAndMakeVisible (next);
            parent = next;
        }

        mxq::GenericDialog dialog;
        dialog.showInside (parent);

        const bool found = depth <= 100;
        EXPECT_EQ (dialog.getParentComponent(), found ? editor.get() : nullptr) << "depth " << depth;
        EXPECT_EQ (dialog.isShownInParent(), found) << "depth " << depth;

        // Tear the chain down from the bottom.
        for (int i = chain.size(); --i >= 0;)
            chain.remove (i);
    }
}

// None of these starts leads to an editor: a plain child, a plain root, and null. The dialog stays
// unparented; setTitleAndMessage still makes it visible, but it is not showing.
TEST (DialogShowInside, WithoutAnEditorLeavesTheDialogUnparented)
{
    juce::Component root, child;
    root.setSize (280, 208);
    root.addAndMakeVisible (child);

    for (auto* start : { &child, &root, (juce::Component*) nullptr })
    {
        mxq::GenericDialog dialog;
        dialog.showInside (start);
        dialog.setTitleAndMessage ("Title", "Message");

        EXPECT_EQ (dialog.getParentComponent(), nullptr);
        EXPECT_FALSE (dialog.isShownInParent());
        EXPECT_TRUE (dialog.isVisible());
        EXPECT_FALSE (dialog.isShowing());
    }
}

// Resizing to 400 x 300 refits the dialog: 380 x 280 inside the 10 inset, a box of 380 - 48 = 332
// by 280 - 48 = 232, and a body of 232 - 25 = 207 that ends 5 above the row.
TEST_F (DialogInEditor, TheDialogRefitsWhenTheEditorChangesSize)
{
    mxq::GenericDialog dialog;
    dialog.addButton ("Ok", {});
    dialog.showInside (editor.get());
    dialog.setMessage ("Message");

    editor->setSize (400, 300);
    EXPECT_EQ (dialog.getBounds(), Rect (10, 10, 380, 280));
    EXPECT_EQ (dialog.getBoxBounds(), Rect (24, 24, 332, 232));
    EXPECT_EQ (dialog.getBody().getBounds(), Rect (24, 24, 332, 207));
}

// A dialog added by hand rather than through showInside keeps the bounds it was given.
TEST_F (DialogInEditor, ADialogAddedByHandDoesNotFollowTheEditor)
{
    mxq::GenericDialog dialog;
    dialog.addButton ("Ok", {});
    editor->addAndMakeVisible (dialog);
    dialog.setBounds (5, 6, 100, 100);

    editor->setSize (400, 300);
    EXPECT_EQ (dialog.getBounds(), Rect (5, 6, 100, 100));
}

//==============================================================================
// Texts
TEST (DialogText, TitleAndMessageAreBoldAndPlainWhiteAndCentred)
{
    mxq::GenericDialog dialog;
    dialog.setTitleAndMessage ("Save preset", "Give it a name.");

    const auto& text = dialog.getBody().getText();
    EXPECT_EQ (text.getText(), "Save preset\n\nGive it a name.");
    EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (text.getWordWrap(), juce::AttributedString::byWord);
    ASSERT_EQ (text.getNumAttributes(), 2);

    const auto& title = text.getAttribute (0);
    EXPECT_EQ (title.range, juce::Range<int> (0, 11));
    EXPECT_EQ (title.font.getHeight(), 16.0f);
    EXPECT_TRUE (title.font.isBold());
    EXPECT_EQ (title.colour, juce::Colour (0xffffffff));

    const auto& message = text.getAttribute (1);
    EXPECT_EQ (message.range, juce::Range<int> (11, 28));
    EXPECT_EQ (message.font.getHeight(), 13.0f);
    EXPECT_FALSE (message.font.isBold());
    EXPECT_EQ (message.colour, juce::Colour (0xffffffff));
}

TEST (DialogText, APlainMessageIsWhiteInTheDefaultFont)
{
    mxq::GenericDialog dialog;
    dialog.setMessage ("Overwrite?");

    const auto& text = dialog.getBody().getText();
    EXPECT_EQ (text.getText(), "Overwrite?");
    EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::centred));
    ASSERT_EQ (text.getNumAttributes(), 1);
    EXPECT_EQ (text.getAttribute (0).font, juce::Font());
    EXPECT_EQ (text.getAttribute (0).colour, juce::Colour (0xffffffff));
    EXPECT_TRUE (dialog.isVisible());
}

// The caller's string is copied: its word wrap none is kept, but the copy's justification is
// forced to centred.
TEST (DialogText, AnAttributedMessageIsCopiedAndCentred)
{
    juce::AttributedString given;
    given.append ("red ", juce::Font (20.0f), juce::Colours::red);
    given.append ("green", juce::Font (11.0f), juce::Colours::green);
    given.setJustification (juce::Justification::topLeft);
    given.setWordWrap (juce::AttributedString::none);

    mxq::GenericDialog dialog;
    dialog.setMessage (given);

    const auto& text = dialog.getBody().getText();
    EXPECT_EQ (text.getText(), "red green");
    EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (text.getWordWrap(), juce::AttributedString::none);
    ASSERT_EQ (text.getNumAttributes(), 2);
    EXPECT_EQ (text.getAttribute (1).colour, juce::Colours::green);

    // The caller's string is left as it was.
    EXPECT_EQ (given.getJustification(), juce::Justification (juce::Justification::topLeft));
}

// A bare GenericDialogText starts empty, left aligned and wrapping by word; the centring seen
// above comes from the dialog's setters.
TEST (DialogText, TheBodyStartsEmptyLeftAlignedAndWrappingByWord)
{
    mxq::GenericDialogText body;
    EXPECT_TRUE (body.getText().getText().isEmpty());
    EXPECT_EQ (body.getText().getJustification(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (body.getText().getWordWrap(), juce::AttributedString::byWord);
}

// The glyphs painted must match those of AttributedString::draw over the body's full 200 x 60
// bounds.
TEST (DialogText, TheBodyDrawsItsStringAcrossItsBounds)
{
    mxq::GenericDialogText body;
    body.setSize (200, 60);

    juce::AttributedString text;
    text.append ("Hello there", juce::Font (14.0f), juce::Colours::white);
    text.setJustification (juce::Justification::centred);
    body.setText (text);

    RecordingContext context;
    juce::Graphics g (context);
    body.paint (g);

    const auto expected = recordWith ([&] (juce::Graphics& eg) { text.draw (eg, { 0.0f, 0.0f, 200.0f, 60.0f }); });
    EXPECT_FALSE (context.glyphs().empty());
    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));
}

//==============================================================================
// The text field
TEST (DialogTextField, PassesReturnAndEscapeOnAndComesFirstInTheFocusOrder)
{
    mxq::GenericDialog dialog;
    dialog.addTextField ("name field", "Warm pad");

    auto* field = dialog.getTextEditor();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getName(), "name field");
    EXPECT_EQ (field->getPasswordCharacter(), 0u);
    EXPECT_FALSE (field->isMultiLine());
    EXPECT_EQ (field->getExplicitFocusOrder(), 1);

    EXPECT_EQ (field->getText(), "Warm pad");
    EXPECT_EQ (field->getCaretPosition(), 8);
    EXPECT_TRUE (field->getHighlightedRegion().isEmpty());

    // Not consumed, so they travel on to the buttons' shortcuts.
    EXPECT_FALSE (field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (field->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (field->getText(), "Warm pad");

    // The field's font height follows the look and feel's alert-window message font.
    EXPECT_EQ (field->getFont().getHeight(), dialog.getLookAndFeel().getAlertWindowMessageFont().getHeight());
    EXPECT_EQ (field->findColour (juce::TextEditor::outlineColourId),
               dialog.findColour (juce::ComboBox::outlineColourId));
}

// With no field, getTextEditor is null and getText gives an empty String.
TEST (DialogTextField, GetTextIsEmptyWithoutATextField)
{
    mxq::GenericDialog dialog;
    dialog.addButton ("Ok", {});
    EXPECT_EQ (dialog.getTextEditor(), nullptr);
    EXPECT_EQ (dialog.getText(), juce::String());
}

//==============================================================================
// Drawing
TEST (DialogPaint, DarkRoundedPanelWhiteOutlineAndFaintBannerAtTheTopRight)
{
    mxq::GenericDialog dialog;
    dialog.setSize (260, 188);

    RecordingContext context;
    juce::Graphics g (context);
    dialog.paint (g);

    const auto shapes = context.shapes();
    ASSERT_EQ (shapes.size(), 3u);

    // Black at 80 %, then white at full opacity.
    EXPECT_EQ (shapes[0].kind, DrawOp::Kind::path);
    EXPECT_EQ (shapes[0].colour(), juce::Colour (0xcc000000));
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (0, 0, 260, 188));
    EXPECT_EQ (shapes[1].colour(), juce::Colour (0xffffffff));
    EXPECT_EQ (shapes[1].bounds, juce::Rectangle<float> (4, 4, 252, 180));

    // The 650 x 70 banner fitted into (130, 10, 110, 50): 110 wide, right
    // aligned and centred vertically, at 30 % opacity.
    const auto& banner = shapes[2];
    ASSERT_EQ (banner.kind, DrawOp::Kind::image);
    EXPECT_EQ (banner.image.getWidth(), 650);
    EXPECT_NEAR (banner.fill.getOpacity(), 0.3f, 0.005f);

    const auto scale = 110.0f / 650.0f;
    EXPECT_NEAR (banner.bounds.getX(), 130.0f, 1.0e-3f);
    EXPECT_NEAR (banner.bounds.getRight(), 240.0f, 1.0e-3f);
    EXPECT_NEAR (banner.bounds.getCentreY(), 35.0f, 1.0e-3f);
    EXPECT_NEAR (banner.bounds.getHeight(), 70.0f * scale, 1.0e-3f);
}

// The SharedResourcePointer reference count rises by one while a dialog exists and falls back when
// it is destroyed; otherAssetHolders leaves out its own probe.
TEST (DialogAssets, TheDialogHoldsTheSharedAssetsWhileItLives)
{
    const auto before = otherAssetHolders();
    {
        mxq::GenericDialog dialog;
        EXPECT_EQ (otherAssetHolders(), before + 1);
    }
    EXPECT_EQ (otherAssetHolders(), before);
}

} // namespace
