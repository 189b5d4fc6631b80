/*
 * Checks LookAndFeelMX's drawing of text buttons, toggle buttons, combo boxes, popup menu
 * backgrounds and tooltips, plus its tooltip text layout and tooltip bounds. Most cases draw into
 * a RecordingContext or recordWith and check the recorded ops, shapes or glyphs in draw order;
 * expected text is itself recorded with recordWith and compared glyph by glyph with sameText.
 * Button backgrounds are checked as exact paths and gradient stops, and the tooltip tests tie
 * getTooltipBounds to layoutTooltipText so the bounds always hold the text that drawTooltip lays
 * out. The one focus test needs a real desktop window and is skipped when no display is available.
 */
#include "WidgetTestSupport.h"

using namespace mxq::test;
using Kind = DrawOp::Kind;

namespace
{

//==============================================================================
// Text buttons: a grey pill whatever colour the button asks for.
struct PillCase
{
    const char* name;
    bool over, down;
    // The four gradient stop colours, at positions 0, 0.45, 0.55 and 1.
    juce::uint32 top, at45, at55, bottom;
};

void PrintTo (const PillCase& c, std::ostream* os) { *os << c.name; }

const PillCase pillCases[] = {
    { "normal",      false, false, 0xffc0c0c0, 0xffb6b6b6, 0xffadadad, 0xff868686 },
    { "mouseOver",   true,  false, 0xffadadad, 0xffa4a4a4, 0xff9c9c9c, 0xff797979 },
    { "down",        false, true,  0xff9a9a9a, 0xff929292, 0xff8b8b8b, 0xff6c6c6c },
    { "overAndDown", true,  true,  0xff8a8a8a, 0xff838383, 0xff7c7c7c, 0xff616161 },
};

class ButtonBackground : public ::testing::TestWithParam<PillCase> {};

TEST_P (ButtonBackground, IsAGreyPillShadedForItsStateWhateverTheButtonsColour)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    juce::TextButton button ("Load");
    // Red is set for both button colours and passed as the background colour too; the expected
    // greys must not move.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);
    button.setSize (80, 24);

    RecordingContext context ({ 0, 0, 80, 24 });
    juce::Graphics g (context);
    lf.drawButtonBackground (g, button, juce::Colours::red, c.over, c.down);

    // The whole background is a single gradient-filled path.
    ASSERT_EQ (context.ops.size(), 1u);
    const auto& op = context.ops[0];
    ASSERT_EQ (op.kind, Kind::path);
    ASSERT_TRUE (op.fill.isGradient());

    const auto& gradient = *op.gradient();
    // A vertical linear gradient from the top to the bottom of the 24-high button.
    EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 24.0f));
    EXPECT_FALSE (gradient.isRadial);
    EXPECT_EQ (gradientStops (gradient), (std::vector<juce::uint32> { c.top, c.at45, c.at55, c.bottom }));
    ASSERT_EQ (gradient.getNumColours(), 4);
    EXPECT_NEAR (gradient.getColourPosition (1), 0.45, 1e-6);
    EXPECT_NEAR (gradient.getColourPosition (2), 0.55, 1e-6);

    juce::Path pill;
    // The button bounds less one pixel on each side, 78 x 22 for 80 x 24, with a corner of half
    // the height, 12.
    pill.addRoundedRectangle (1.0f, 1.0f, 78.0f, 22.0f, 12.0f);
    EXPECT_TRUE (op.path == pill) << describe (op.bounds);
}

INSTANTIATE_TEST_SUITE_P (States, ButtonBackground, ::testing::ValuesIn (pillCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ButtonBackgroundShape, IsTheBoundsLessOnePixelWithHalfTheHeightAsCorner)
{
    mxq::LookAndFeelMX lf;

    // The odd 13-pixel height checks a fractional corner of 6.5.
    const struct { int w, h; } sizes[] = { { 80, 24 }, { 100, 30 }, { 40, 13 } };

    for (auto size : sizes)
    {
        juce::TextButton button;
        button.setSize (size.w, size.h);

        const auto ops = recordWith ([&] (juce::Graphics& g) { lf.drawButtonBackground (g, button, {}, false, false); });

        juce::Path pill;
        pill.addRoundedRectangle (1.0f, 1.0f, (float) size.w - 2.0f, (float) size.h - 2.0f, (float) size.h * 0.5f);

        ASSERT_EQ (ops.size(), 1u);
        EXPECT_TRUE (ops[0].path == pill) << size.w << " x " << size.h;
        // The gradient ends at the bottom edge whatever the height.
        EXPECT_EQ (ops[0].gradient()->point2.y, (float) size.h);
    }
}

//==============================================================================
struct ButtonTextCase
{
    const char* name;
    int w, h;
    bool toggled, disabledByParent;
    // Button::ConnectedOn flags; a connected side takes less indent.
    int connectedEdges;
    // The area the text is expected to be fitted into.
    juce::Rectangle<int> textArea;
    juce::uint32 colour;
};

void PrintTo (const ButtonTextCase& c, std::ostream* os) { *os << c.name; }

const ButtonTextCase buttonTextCases[] = {
    // 30 high: font 15 (capped), indents min(9, 2 + 15 / 2), yIndent min(4, 9)
    { "offState",        100, 30, false, false, 0,                                     { 9, 4, 82, 22 },  0xff20201f },
    { "onState",         100, 30, true,  false, 0,                                     { 9, 4, 82, 22 },  0xffffffff },
    { "disabled",        100, 30, false, true,  0,                                     { 9, 4, 82, 22 },  0x8020201f },
    // 20 high, 40 wide: corner 10; a connected side takes a quarter of it
    { "connectedLeft",   40,  20, false, false, juce::Button::ConnectedOnLeft,         { 4, 4, 29, 12 },  0xff20201f },
    // 10 high: font 9, fontHeight round(5.4) = 5, corner 5, yIndent round(3)
    { "connectedRight",  60,  10, false, false, juce::Button::ConnectedOnRight,        { 4, 3, 53, 4 },   0xff20201f },
    { "connectedBoth",   60,  24, false, false, juce::Button::ConnectedOnLeft
                                                 | juce::Button::ConnectedOnRight,     { 5, 4, 50, 16 },  0xff20201f },
};

class ButtonText : public ::testing::TestWithParam<ButtonTextCase> {};

TEST_P (ButtonText, IsFittedIntoTheIndentedAreaInTheButtonsTextColour)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    juce::Component parent;
    juce::TextButton button ("Save preset");
    button.setLookAndFeel (&lf);
    parent.addAndMakeVisible (button);
    // Bounds are set after the look-and-feel, so the laid-out button matches the case size.
    button.setBounds (0, 0, c.w, c.h);
    button.setToggleState (c.toggled, juce::dontSendNotification);
    button.setConnectedEdges (c.connectedEdges);
    // Disabling the parent disables the button, which draws its text with a lower alpha.
    parent.setEnabled (! c.disabledByParent);

    // The mouse flags must not matter.
    for (auto flags : { 0, 1, 2, 3 })
    {
        RecordingContext context ({ 0, 0, c.w, c.h });
        juce::Graphics g (context);
        // Bit 0 is passed as mouse-over and bit 1 as button-down.
        lf.drawButtonText (g, button, (flags & 1) != 0, (flags & 2) != 0);

        const auto expected = recordWith ([&] (juce::Graphics& eg)
        {
            // The font comes from getTextButtonFont for the button's height, so only the area and
            // colour are fixed by the case.
            eg.setFont (lf.getTextButtonFont (button, c.h));
            eg.setColour (juce::Colour (c.colour));
            // Centred over at most two lines with no minimum horizontal scale.
            eg.drawFittedText ("Save preset", c.textArea, juce::Justification::centred, 2, 0.0f);
        });

        EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected))) << "flags " << flags;

        // Text drawing adds no shapes of its own.
        EXPECT_TRUE (context.shapes().empty());
    }

    // Detaches the look-and-feel before the objects go out of scope.
    button.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Layouts, ButtonText, ::testing::ValuesIn (buttonTextCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ButtonText, FollowsColourIdsSetOnTheButton)
{
    mxq::LookAndFeelMX lf;
    juce::TextButton button ("OK");
    button.setLookAndFeel (&lf);
    button.setSize (60, 20);
    // A text colour set on the button wins over the look-and-feel's.
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff123456));

    RecordingContext context ({ 0, 0, 60, 20 });
    juce::Graphics g (context);
    lf.drawButtonText (g, button, false, false);

    ASSERT_FALSE (context.glyphs().empty());
    EXPECT_EQ (context.glyphs()[0].colour(), juce::Colour (0xff123456));
    button.setLookAndFeel (nullptr);
}

//==============================================================================
// Toggle buttons: a flat lit or unlit panel, no tick box.
struct ToggleCase
{
    const char* name;
    bool on, enabled;
    int height;
    juce::uint32 fill, outline, text;
    // Expected caption font height: 0.75 of the button height, capped at 15, e.g. 16 gives 12 and
    // 40 gives 15.
    float fontHeight;
};

void PrintTo (const ToggleCase& c, std::ostream* os) { *os << c.name; }

const ToggleCase toggleCases[] = {
    { "onEnabled",   true,  true,  20, 0xffffff00, 0xffffffff, 0xff000000, 15.0f },
    { "onDisabled",  true,  false, 20, 0xffffff00, 0xffffffff, 0x80000000, 15.0f },
    { "offEnabled",  false, true,  40, 0xff555555, 0xff202020, 0xff000000, 15.0f },   // capped, not 30
    { "offDisabled", false, false, 16, 0xff555555, 0xff202020, 0x80000000, 12.0f },
};

class ToggleButton : public ::testing::TestWithParam<ToggleCase> {};

TEST_P (ToggleButton, IsAFilledPanelWithItsOutlineAndCentredBlackText)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    juce::Component parent;
    juce::ToggleButton button ("ON");
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 70, c.height);
    button.setToggleState (c.on, juce::dontSendNotification);
    parent.setEnabled (c.enabled);

    RecordingContext context ({ 0, 0, 70, c.height });
    juce::Graphics g (context);
    // Drawn as hovered and pressed; the panel and text must still match the case.
    lf.drawToggleButton (g, button, true, true);

    const auto shapes = context.shapes();
    // The fill and its one-pixel outline, no tick box.
    ASSERT_EQ (shapes.size(), 2u);

    EXPECT_EQ (shapes[0].kind, Kind::rect);
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (0, 0, 70, (float) c.height));
    EXPECT_EQ (describe (shapes[0].colour()), describe (juce::Colour (c.fill)));

    EXPECT_EQ (shapes[1].kind, Kind::rectList);
    EXPECT_EQ (shapes[1].rects, outlineRects ({ 0, 0, 70, (float) c.height }, 1.0f));
    EXPECT_EQ (describe (shapes[1].colour()), describe (juce::Colour (c.outline)));

    const auto expected = recordWith ([&] (juce::Graphics& eg)
    {
        eg.setFont (c.fontHeight);
        eg.setColour (juce::Colour (c.text));
        // Centred over the whole button, up to 10 lines, with no minimum scale.
        eg.drawFittedText ("ON", 0, 0, 70, c.height, juce::Justification::centred, 10, 0.0f);
    });

    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));
}

INSTANTIATE_TEST_SUITE_P (States, ToggleButton, ::testing::ValuesIn (toggleCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Combo boxes
struct ComboCase
{
    const char* name;
    bool enabled;
    juce::uint32 boxBackground;     // 0: the scheme's
    juce::uint32 expectedBackground;
};

void PrintTo (const ComboCase& c, std::ostream* os) { *os << c.name; }

// Enabled and disabled boxes share the scheme's background; only the arrow depends on the state.
const ComboCase comboCases[] = {
    { "enabled",          true,  0,          0x80101010 },
    { "disabled",         false, 0,          0x80101010 },
    { "ownBackground",    true,  0xff112233, 0xff112233 },
};

class ComboBoxDrawing : public ::testing::TestWithParam<ComboCase> {};

TEST_P (ComboBoxDrawing, FillsOutlinesAndPointsDownOnlyWhenEnabled)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.setSize (200, 24);
    box.setEnabled (c.enabled);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff336699));

    if (c.boxBackground != 0)
        box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (c.boxBackground));

    RecordingContext context ({ 0, 0, 200, 24 });
    juce::Graphics g (context);
    // Drawn with the button down, with the arrow button at x 176, 24 x 24 at the right of the box.
    lf.drawComboBox (g, 200, 24, true, 176, 0, 24, 24, box);

    const auto& ops = context.ops;
    // Background, outline and, only when enabled, the arrow.
    ASSERT_EQ (ops.size(), c.enabled ? 3u : 2u);

    EXPECT_EQ (ops[0].bounds, juce::Rectangle<float> (0, 0, 200, 24));
    EXPECT_EQ (describe (ops[0].colour()), describe (juce::Colour (c.expectedBackground)));

    EXPECT_EQ (ops[1].rects, outlineRects ({ 0, 0, 200, 24 }, 1.0f));
    EXPECT_EQ (ops[1].colour(), juce::Colour (0xff336699));

    if (c.enabled)
    {
        juce::Path arrow;
        // The arrow's base spans x 176 to 176 + 19.2 at y 3, and its tip sits at 176 + 9.6, y 20.
        arrow.addTriangle (176.0f, 3.0f, 176.0f + 24.0f * 0.8f, 3.0f, 176.0f + 24.0f * 0.4f, 20.0f);
        EXPECT_TRUE (ops[2].path == arrow) << describe (ops[2].bounds);
        EXPECT_EQ (ops[2].colour(), juce::Colour (0xff808080));
    }

    box.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (States, ComboBoxDrawing, ::testing::ValuesIn (comboCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (OnScreenComboBoxFocus, AFocusedBoxHasABrighterTwoPixelOutline)
{
    // Focus needs a real window, so the test is skipped without a display.
    MXQ_SKIP_WITHOUT_DISPLAY();
    mxq::LookAndFeelMX lf;

    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.setSize (200, 24);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff336699));
    // Putting the box on the desktop gives it a window that can hold the keyboard focus.
    box.addToDesktop (0);
    box.setVisible (true);

    // The window has to be mapped before it can take the focus.
    for (int i = 0; i < 100 && ! box.hasKeyboardFocus (false); ++i)
    {
        box.grabKeyboardFocus();
        dispatchPendingMessages();
        juce::Thread::sleep (10);
    }

    ASSERT_TRUE (box.hasKeyboardFocus (false));

    // Drawn without the button down, so only focus can change the outline.
    const auto ops = recordWith ([&] (juce::Graphics& g) { lf.drawComboBox (g, 200, 24, false, 176, 0, 24, 24, box); });

    ASSERT_EQ (ops.size(), 3u);
    // The focused outline is 2 pixels wide and the outline colour brightened by 1.3.
    EXPECT_EQ (ops[1].rects, outlineRects ({ 0, 0, 200, 24 }, 2.0f));
    EXPECT_EQ (ops[1].colour(), juce::Colour (0xff336699).withMultipliedBrightness (1.3f));
    EXPECT_GT (ops[1].colour().getBrightness(), juce::Colour (0xff336699).getBrightness());

    box.removeFromDesktop();
    box.setLookAndFeel (nullptr);
}

TEST (ComboBoxText, SitsLeftOfTheArrowInTheComboFont)
{
    mxq::LookAndFeelMX lf;

    // The label spans from 1 to four pixels past the arrow button's left edge at w - h and is h -
    // 2 high, e.g. 200 x 24 gives a right edge at 180 and width 179.
    const struct { int w, h; juce::Rectangle<int> label; } cases[] = {
        { 200, 24, { 1, 1, 179, 22 } },
        { 120, 30, { 1, 1, 93, 28 } },
    };

    for (auto c : cases)
    {
        juce::ComboBox box;
        box.setLookAndFeel (&lf);
        box.setSize (c.w, c.h);

        juce::Label* label = nullptr;

        // Takes the last Label child; the test needs one to exist.
        for (auto* child : box.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                label = l;

        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), c.label);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), lf.getComboBoxFont (box).getHeight());
        box.setLookAndFeel (nullptr);
    }
}

//==============================================================================
// Popup menus: JUCE 7 draws the background through the options form.
struct MenuCase
{
    const char* name;
    int height;
    juce::uint32 background;        // 0: the scheme's black
    // The y of each expected one-pixel scan line.
    std::vector<int> rows;
    juce::uint32 rowColour;
};

void PrintTo (const MenuCase& c, std::ostream* os) { *os << c.name; }

// Scan lines start at 0 and repeat every third row within the height: 10 rows give 0, 3, 6, 9, 9
// rows 0, 3, 6, and 1 row just 0.
const MenuCase menuCases[] = {
    { "tenHigh",       10, 0,          { 0, 3, 6, 9 }, 0xff000000 },
    { "nineHigh",      9,  0xff808080, { 0, 3, 6 },    0xff737373 },
    { "onePixelHigh",  1,  0xff808080, { 0 },          0xff737373 },
};

class PopupMenuBackground : public ::testing::TestWithParam<MenuCase> {};

TEST_P (PopupMenuBackground, HasScanLinesEveryThirdRowAndAFaintOutline)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    if (c.background != 0)
        lf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (c.background));

    // Read back after the optional override, so the fill is checked against whatever colour is now
    // in effect.
    const auto background = lf.findColour (juce::PopupMenu::backgroundColourId);

    RecordingContext context ({ 0, 0, 120, c.height });
    juce::Graphics g (context);
    lf.drawPopupMenuBackgroundWithOptions (g, 120, c.height, juce::PopupMenu::Options());

    const auto& ops = context.ops;
    // Background, one op for each scan line, then the outline.
    ASSERT_EQ (ops.size(), c.rows.size() + 2);

    EXPECT_EQ (ops[0].bounds, juce::Rectangle<float> (0, 0, 120, (float) c.height));
    EXPECT_EQ (ops[0].colour(), background);

    for (size_t i = 0; i < c.rows.size(); ++i)
    {
        EXPECT_EQ (ops[i + 1].bounds, juce::Rectangle<float> (0, (float) c.rows[i], 120, 1)) << i;
        EXPECT_EQ (describe (ops[i + 1].colour()), describe (juce::Colour (c.rowColour))) << i;
    }

    EXPECT_EQ (ops.back().rects, outlineRects ({ 0, 0, 120, (float) c.height }, 1.0f));
    EXPECT_EQ (describe (ops.back().colour()), "0x33d3d3d3");
}

INSTANTIATE_TEST_SUITE_P (Heights, PopupMenuBackground, ::testing::ValuesIn (menuCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Tooltips
const juce::String longTip = "Sets how much pink noise is mixed into the signal. Turn it fully "
                             "down to pass the input through untouched, or up to hear the noise "
                             "on its own over a quiet track.";

TEST (Tooltip, IsTranslucentBlackWithWhiteTextInsetByTwo)
{
    mxq::LookAndFeelMX lf;
    const juce::String tip = "Noise level";

    RecordingContext context ({ 0, 0, 150, 20 });
    juce::Graphics g (context);
    lf.drawTooltip (g, tip, 150, 20);

    const auto shapes = context.shapes();
    // Fill and outline over the whole tooltip.
    ASSERT_EQ (shapes.size(), 2u);
    EXPECT_EQ (shapes[0].bounds, juce::Rectangle<float> (0, 0, 150, 20));
    EXPECT_EQ (describe (shapes[0].colour()), "0xcc000000");
    EXPECT_EQ (shapes[1].rects, outlineRects ({ 0, 0, 150, 20 }, 1.0f));
    EXPECT_EQ (shapes[1].colour(), lf.findColour (juce::TooltipWindow::outlineColourId));

    // Plain 12-pixel default face, left aligned from the inset corner.
    juce::AttributedString text;
    text.append (tip, juce::Font (12.0f), juce::Colours::white);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, 300.0f);
    // The text area is the tooltip less 2 on each side, 146 x 16 here.
    const auto expected = recordWith ([&] (juce::Graphics& eg) { layout.draw (eg, { 2.0f, 2.0f, 146.0f, 16.0f }); });

    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));

    for (auto& glyph : context.glyphs())
        EXPECT_EQ (glyph.colour(), juce::Colours::white);
}

TEST (TooltipLayout, WrapsWithinThreeHundredPixelsLeftAlignedInAPlainTwelvePixelFont)
{
    // The static layout is used both for drawing and for sizing the tooltip.
    const auto layout = mxq::LookAndFeelMX::layoutTooltipText (longTip, juce::Colours::white);

    EXPECT_LE (layout.getWidth(), 300.0f);
    ASSERT_GE (layout.getNumLines(), 2);

    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        const auto& line = layout.getLine (i);
        // Every line starts at x 0, i.e. left aligned.
        EXPECT_FLOAT_EQ (line.lineOrigin.x, 0.0f) << "line " << i;

        for (auto* run : line.runs)
        {
            EXPECT_FLOAT_EQ (run->font.getHeight(), 12.0f);
            EXPECT_FALSE (run->font.isBold());
            EXPECT_EQ (run->font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
            EXPECT_EQ (run->colour, juce::Colours::white);
        }
    }

    // Balanced: the last line is not left with a stray word or two.
    const auto last = layout.getLine (layout.getNumLines() - 1).getLineBoundsX().getLength();
    const auto previous = layout.getLine (layout.getNumLines() - 2).getLineBoundsX().getLength();
    // The last line must be more than half as long as the one before it.
    EXPECT_GT (last, previous * 0.5f);
}

struct TipBoundsCase
{
    const char* name;
    juce::String text;
};

void PrintTo (const TipBoundsCase& c, std::ostream* os) { *os << c.name; }

const TipBoundsCase tipBoundsCases[] = {
    { "short",  "Master" },
    // Fits one line of JUCE's wider layout but wraps in the framework's.
    { "medium", "Turns the noise generator on or off without clicks, fading in" },
    { "long",   longTip },
};

class TooltipBounds : public ::testing::TestWithParam<TipBoundsCase> {};

TEST_P (TooltipBounds, HoldEveryLineOfTheTextThatIsDrawn)
{
    mxq::LookAndFeelMX lf;
    const auto& text = GetParam().text;
    const auto layout = mxq::LookAndFeelMX::layoutTooltipText (text, juce::Colours::white);
    // A 1000 x 800 parent, so (100, 100) and (900, 700) fall in opposite quadrants.
    const juce::Rectangle<int> parent (0, 0, 1000, 800);

    // Top-left quadrant: below and to the right of the mouse.
    const auto below = lf.getTooltipBounds (text, { 100, 100 }, parent);
    // Below-right places the tooltip at the mouse plus (24, 6).
    EXPECT_EQ (below.getPosition(), juce::Point<int> (124, 106));
    // Bounds must exceed the layout by at least the 2-pixel inset on each side.
    EXPECT_GE ((float) below.getWidth() - 4.0f, layout.getWidth());
    EXPECT_GE ((float) below.getHeight() - 4.0f, layout.getHeight());

    // Bottom-right quadrant: above and to the left of it.
    const auto above = lf.getTooltipBounds (text, { 900, 700 }, parent);
    // Above-left places the tooltip's right edge 12 and its bottom 6 short of the mouse.
    EXPECT_EQ (above.getRight(), 900 - 12);
    EXPECT_EQ (above.getBottom(), 700 - 6);
}

INSTANTIATE_TEST_SUITE_P (Texts, TooltipBounds, ::testing::ValuesIn (tipBoundsCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TooltipBounds, MediumTipWouldLoseALineInJucesOwnSizing)
{
    // Guards the medium case above: JUCE's sizing really is too small for it.
    juce::LookAndFeel_V2 juceLook;
    const auto& text = tipBoundsCases[1].text;
    const auto layout = mxq::LookAndFeelMX::layoutTooltipText (text, juce::Colours::white);
    // The same text and mouse position sized by JUCE's LookAndFeel_V2.
    const auto juceBounds = juceLook.getTooltipBounds (text, { 100, 100 }, { 0, 0, 1000, 800 });

    EXPECT_GE (layout.getNumLines(), 2);
    // Less the inset, JUCE's height is smaller than the multi-line layout needs, so the medium
    // case tests a real difference.
    EXPECT_LT ((float) juceBounds.getHeight() - 4.0f, layout.getHeight());
}

} // namespace
