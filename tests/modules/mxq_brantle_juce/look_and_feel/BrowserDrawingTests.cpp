/*
 * Exercises LookAndFeelMX's drawing of file-browser rows, tree-view open/close boxes, tab buttons,
 * property panels and table headers by drawing into a RecordingContext and checking the recorded
 * shapes and glyphs. Most tests are parameterised over a const table of cases, and each case
 * struct carries a name that PrintTo and the instantiation lambda use as the printed parameter and
 * the test suffix. Shapes are checked by position in draw order, so each test walks shapes() or
 * ops with an index. Text is checked by recording the expected drawText or drawFittedText calls
 * with recordWith and comparing glyphs with sameText, so the text layout rules are written as
 * expected drawing rather than as hand-computed glyph positions.
 */
#include "WidgetTestSupport.h"

using namespace mxq::test;
using Kind = DrawOp::Kind;

namespace
{

//==============================================================================
// File-browser rows
struct ListStub : public juce::DirectoryContentsDisplayComponent
{
    // The smallest concrete DirectoryContentsDisplayComponent: the overrides report no selection
    // and do nothing, which is enough to pass as drawFileBrowserRow's component argument.
    ListStub (juce::DirectoryContentsList& list) : juce::DirectoryContentsDisplayComponent (list) {}

    int getNumSelectedFiles() const override             { return 0; }
    juce::File getSelectedFile (int) const override      { return {}; }
    void deselectAllFiles() override                     {}
    void scrollToTop() override                          {}
    void setSelectedFile (const juce::File&) override    {}
};

// One row layout: the size, the directory, selected and icon flags, and the expected name colour,
// name area and whether size and date columns are drawn.
struct FileRowCase
{
    const char* name;
    int width, height;
    // icon chooses whether a 16 x 16 image is passed in place of the drawn marker.
    bool directory, selected, icon;
    juce::uint32 nameColour;
    juce::Rectangle<int> nameArea;      // empty: no name drawn
    // When true, the size and date strings are expected in right-aligned columns starting at 70 %
    // and 80 % of the width.
    bool sizeAndDate;
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo (const FileRowCase& c, std::ostream* os) { *os << c.name; }

// Name areas start at x 22; a 200-wide row gives 200 - 22 = 178, a wide file stops at the size
// column round(500 * 0.7) = 350 so 350 - 22 = 328, a wide directory has no size or date and runs
// to 500 - 22 = 478, and a 22-wide row leaves nothing, so no text at all.
const FileRowCase fileRowCases[] = {
    { "selectedFile",           200, 20, false, true,  false, 0xffffffff, { 22, 0, 178, 20 }, false },
    { "directory",              200, 20, true,  false, false, 0xffc0c0c0, { 22, 0, 178, 20 }, false },
    { "wideFile",               500, 20, false, false, false, 0xffc0c0c0, { 22, 0, 328, 20 }, true },
    { "wideSelectedFile",       500, 20, false, true,  false, 0xffffffff, { 22, 0, 328, 20 }, true },
    { "wideDirectory",          500, 20, true,  false, false, 0xffc0c0c0, { 22, 0, 478, 20 }, false },
    // With an icon image a wide row's name keeps the colour the icon was drawn with.
    { "wideFileWithIcon",       500, 20, false, false, true,  0xff2e2d2c, { 22, 0, 328, 20 }, true },
    { "narrowSelectedWithIcon", 200, 24, false, true,  true,  0xffffffff, { 22, 0, 178, 24 }, false },
    { "tooNarrowForText",       22,  20, false, false, false, 0xffc0c0c0, {},                 false },
};

class FileBrowserRow : public ::testing::TestWithParam<FileRowCase> {};

TEST_P (FileBrowserRow, DrawsSelectionMarkerOrIconAndItsTexts)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;
    // The contents list needs a TimeSliceThread and the list stub needs the contents list; none of
    // them is queried by the drawing itself.
    juce::TimeSliceThread thread ("list");
    juce::DirectoryContentsList contents (nullptr, thread);
    ListStub list (contents);

    // Cleared 16 x 16 ARGB image; its size is what the "never enlarged" bounds below are checked
    // against.
    juce::Image icon (juce::Image::ARGB, 16, 16, true);
    const juce::String filename = "Warm pad.preset";

    RecordingContext context ({ 0, 0, c.width, c.height });
    juce::Graphics g (context);
    // The icon pointer is null unless the case asks for one, which is what makes the marker branch
    // below switch between image, square and dot.
    lf.drawFileBrowserRow (g, c.width, c.height, juce::File(), filename, c.icon ? &icon : nullptr,
                           "2 KB", "13 Dec 2026 14:36", c.directory, c.selected, 3, list);

    auto shapes = context.shapes();
    size_t next = 0;

    // A selected row first fills the whole row with the highlight, before the marker or icon.
    if (c.selected)
    {
        ASSERT_GT (shapes.size(), next);
        EXPECT_EQ (shapes[next].bounds, juce::Rectangle<float> (0, 0, (float) c.width, (float) c.height));
        EXPECT_EQ (describe (shapes[next].colour()), "0xff884c4f");
        ++next;
    }

    // After the optional highlight, exactly one shape remains: the icon image, the directory
    // square or the file dot.
    ASSERT_EQ (shapes.size(), next + 1) << "one marker or icon";
    const auto& mark = shapes[next];
    const auto markColour = c.selected ? juce::Colour (0xffffffff) : juce::Colour (0xffc0c0c0);
    // Half the row height less 4; a 20-high row gives r = 8, a 24-high row r = 10.
    const auto r = (float) (c.height - 4) * 0.5f;

    if (c.icon)
    {
        EXPECT_EQ (mark.kind, Kind::image);
        // Centred in (2, 2, 18, height - 4) and never enlarged.
        EXPECT_EQ (mark.bounds, juce::Rectangle<float> (3.0f, 2.0f + ((float) c.height - 4.0f - 16.0f) * 0.5f, 16, 16));
    }
    else if (c.directory)
    {
        EXPECT_EQ (mark.kind, Kind::rectList);
        // With r = 8 the directory square is 7 x 7 at 16 - 8 - 1.5 = 6.5 on both axes, outlined
        // one pixel wide.
        EXPECT_EQ (mark.rects, outlineRects ({ 16.0f - r - 1.5f, r - 1.5f, 7.0f, 7.0f }, 1.0f));
        EXPECT_EQ (mark.colour(), markColour);
    }
    else
    {
        juce::Path dot;
        // With r = 8 a file gets a 6 x 6 dot at (7, 7).
        dot.addEllipse (16.0f - r - 1.0f, r - 1.0f, 6.0f, 6.0f);
        // Paths are compared exactly; the bounds are printed on failure to show how far off the
        // dot is.
        EXPECT_TRUE (mark.path == dot) << describe (mark.bounds);
        EXPECT_EQ (mark.colour(), markColour);
    }

    // Records the text the row should produce, so only glyphs are compared, not the order of font
    // and colour calls.
    const auto expected = recordWith ([&] (juce::Graphics& eg)
    {
        if (c.nameArea.isEmpty())
            return;

        // The name font is 0.7 of the row height, 14 for a 20-high row.
        eg.setFont ((float) c.height * 0.7f);
        eg.setColour (juce::Colour (c.nameColour));
        eg.drawFittedText (filename, c.nameArea, juce::Justification::centredLeft, 1);

        if (c.sizeAndDate)
        {
            // For 500 wide sizeX = 350 and dateX = 400, so the size column spans 350 to 392 and
            // the date column 400 to 492, each 8 short of the next edge.
            const auto sizeX = juce::roundToInt ((float) c.width * 0.7f);
            const auto dateX = juce::roundToInt ((float) c.width * 0.8f);

            eg.setFont ((float) c.height * 0.5f);
            eg.setColour (juce::Colour (0xff2e2d2c));
            eg.drawFittedText ("2 KB", sizeX, 0, dateX - sizeX - 8, c.height, juce::Justification::centredRight, 1);
            eg.drawFittedText ("13 Dec 2026 14:36", dateX, 0, c.width - dateX - 8, c.height,
                               juce::Justification::centredRight, 1);
        }
    });

    // A row too narrow for text must draw no glyphs whatever the flags.
    if (c.nameArea.isEmpty())
        EXPECT_TRUE (context.glyphs().empty());
    else
        EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));
}

// Uses each case's name as the test name suffix.
INSTANTIATE_TEST_SUITE_P (Rows, FileBrowserRow, ::testing::ValuesIn (fileRowCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FileBrowserRow, WideRowPutsSizeAndDateInTheirColumns)
{
    // 500 wide: size from round(350) to 400 - 8, date from 400 to 500 - 8.
    mxq::LookAndFeelMX lf;
    juce::TimeSliceThread thread ("list");
    juce::DirectoryContentsList contents (nullptr, thread);
    ListStub list (contents);

    RecordingContext context ({ 0, 0, 500, 20 });
    juce::Graphics g (context);
    // A 20-high, unselected, plain file with no icon and short strings, so glyph counts and
    // heights are easy to predict.
    lf.drawFileBrowserRow (g, 500, 20, {}, "a", nullptr, "2 KB", "today", false, false, 0, list);

    const auto glyphs = context.glyphs();
    // One glyph for "a", three for "2 KB" with no glyph expected for its space, and five for
    // "today".
    ASSERT_EQ (glyphs.size(), 1u + 3u + 5u);

    // The name font is 20 * 0.7 = 14; every other glyph uses the size and date font of 20 * 0.5 =
    // 10 in the shared text colour.
    EXPECT_FLOAT_EQ (glyphs[0].font.getHeight(), 14.0f);

    for (size_t i = 1; i < glyphs.size(); ++i)
    {
        EXPECT_FLOAT_EQ (glyphs[i].font.getHeight(), 10.0f);
        EXPECT_EQ (describe (glyphs[i].colour()), "0xff2e2d2c");
    }

    // Right-aligned: the last glyph of each column ends just inside its right edge.
    EXPECT_LT (glyphs[3].anchor().x, 392.0f);
    // glyphs[3] is the last glyph of the size text; it has to fall between the column's left edge
    // 350 and its right edge 392.
    EXPECT_GT (glyphs[3].anchor().x, 350.0f);
    // The last glyph overall ends the date and must lie inside 400 to 492.
    EXPECT_LT (glyphs.back().anchor().x, 492.0f);
    EXPECT_GT (glyphs.back().anchor().x, 400.0f);
}

//==============================================================================
// Tree-view open/close boxes
struct TreeBoxCase
{
    const char* name;
    juce::Rectangle<float> area;
    bool open;
    // box is the expected filled square, horizontal and vertical the two one-pixel bars of the
    // sign; vertical is empty when the box is open.
    juce::Rectangle<float> box, horizontal, vertical;
};

void PrintTo (const TreeBoxCase& c, std::ostream* os) { *os << c.name; }

// In a 20 x 20 area the 11-pixel box is centred at (20 - 11) / 2 rounded down to 4, and the bars
// cross on row and column 4 + 5 = 9; a 30 area still gets an 11-pixel box, centred at 9.
const TreeBoxCase treeBoxCases[] = {
    { "closed20",  { 0, 0, 20, 20 },          false, { 4, 4, 11, 11 },   { 6.5f, 9, 6, 1 },    { 9, 6.5f, 1, 6 } },
    { "open20",    { 0, 0, 20, 20 },          true,  { 4, 4, 11, 11 },   { 6.5f, 9, 6, 1 },    {} },
    { "capped30",  { 0, 0, 30, 30 },          false, { 9, 9, 11, 11 },   { 11.5f, 14, 6, 1 },  { 14, 11.5f, 1, 6 } },
    // round(8.4) = 8, made odd: 9
    { "evenMadeOdd", { 0, 0, 12, 12 },        false, { 1, 1, 9, 9 },     { 3, 5, 5, 1 },       { 5, 3, 1, 5 } },
    // Fractional areas are cut to whole pixels before centring.
    { "fractional", { 10.6f, 30.2f, 9.8f, 40 }, false, { 11, 46, 7, 7 }, { 12.5f, 49, 4, 1 },  { 14, 47.5f, 1, 4 } },
};

class TreeViewBox : public ::testing::TestWithParam<TreeBoxCase> {};

// Each case is drawn with and without the mouse and with a red background colour; every expected
// colour is fixed, so neither input may change the result.
TEST_P (TreeViewBox, IsADarkSquareWithAPlusWhenClosedAndAMinusWhenOpen)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;

    // Neither the background colour nor the mouse changes it.
    for (auto over : { false, true })
    {
        const auto ops = recordWith ([&] (juce::Graphics& g)
        {
            lf.drawTreeviewPlusMinusBox (g, c.area, juce::Colours::red, c.open, over);
        });

        // Fill, outline and horizontal bar, plus the vertical bar only when closed.
        ASSERT_EQ (ops.size(), c.open ? 3u : 4u);

        EXPECT_EQ (ops[0].bounds, c.box);
        EXPECT_EQ (describe (ops[0].colour()), "0xff2e2d2c");

        // The outline traces the box's own bounds, one pixel wide.
        EXPECT_EQ (ops[1].rects, outlineRects (c.box, 1.0f));
        EXPECT_EQ (describe (ops[1].colour()), "0xffc0c0c0");

        EXPECT_EQ (ops[2].bounds, c.horizontal);
        EXPECT_EQ (describe (ops[2].colour()), "0xffc0c0c0");

        if (! c.open)
        {
            EXPECT_EQ (ops[3].bounds, c.vertical);
            EXPECT_EQ (describe (ops[3].colour()), "0xffc0c0c0");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Areas, TreeViewBox, ::testing::ValuesIn (treeBoxCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Tab buttons
struct TabCase
{
    const char* name;
    juce::TabbedButtonBar::Orientation orientation;
    float textDirection;    // the glyphs' run direction, as the y component of the unit x vector
};

void PrintTo (const TabCase& c, std::ostream* os) { *os << c.name; }

// Horizontal tabs draw upright text; left tabs map the glyph x axis to -y so text runs upwards,
// right tabs to +y so it runs downwards.
const TabCase tabCases[] = {
    { "top",    juce::TabbedButtonBar::TabsAtTop,    0.0f },
    { "bottom", juce::TabbedButtonBar::TabsAtBottom, 0.0f },
    { "left",   juce::TabbedButtonBar::TabsAtLeft,   -1.0f },
    { "right",  juce::TabbedButtonBar::TabsAtRight,  1.0f },
};

class TabButton : public ::testing::TestWithParam<TabCase> {};

TEST_P (TabButton, OnlyTheFrontTabIsShadedAndTheEdgeFacingTheContentStaysOpen)
{
    const auto& c = GetParam();
    const auto o = c.orientation;
    mxq::LookAndFeelMX lf;

    juce::TabbedButtonBar bar (o);
    // Attaches the look-and-feel so the buttons' geometry and colours come from it; it is detached
    // again at the end.
    bar.setLookAndFeel (&lf);
    const juce::Colour background (0xff4060a0);

    for (auto name : { "Mix", "Noise", "About" })
        bar.addTab (name, background, -1);

    // The bar is 30 thick and 300 long in whichever direction it runs.
    bar.setBounds (0, 0, bar.isVertical() ? 30 : 300, bar.isVertical() ? 300 : 30);
    // Tab 1 becomes the front tab, the only one expected to be shaded.
    bar.setCurrentTabIndex (1, false);

    for (int index = 0; index < 3; ++index)
    {
        auto& button = *bar.getTabButton (index);
        const auto area = button.getActiveArea();
        const auto front = index == 1;

        // Each button is drawn into its own recording, in its local coordinates.
        RecordingContext context (button.getLocalBounds());
        juce::Graphics g (context);
        lf.drawTabButton (button, g, false, false);

        const auto shapes = context.shapes();
        // The background plus three edges, for front and back tabs alike.
        ASSERT_EQ (shapes.size(), 4u) << index;

        EXPECT_EQ (shapes[0].bounds, area.toFloat());

        if (front)
        {
            ASSERT_TRUE (shapes[0].fill.isGradient());
            const auto& gradient = *shapes[0].gradient();

            juce::Point<int> p1, p2;

            // The gradient runs from the outer edge towards the edge that faces the content, e.g.
            // top to bottom for tabs at the top.
            switch (o)
            {
                case juce::TabbedButtonBar::TabsAtTop:    p1 = area.getTopLeft();    p2 = area.getBottomLeft(); break;
                case juce::TabbedButtonBar::TabsAtBottom: p1 = area.getBottomLeft(); p2 = area.getTopLeft();    break;
                case juce::TabbedButtonBar::TabsAtLeft:   p1 = area.getTopLeft();    p2 = area.getTopRight();   break;
                case juce::TabbedButtonBar::TabsAtRight:  p1 = area.getTopRight();   p2 = area.getTopLeft();    break;
                default: break;
            }

            EXPECT_EQ (gradient.point1, p1.toFloat());
            EXPECT_EQ (gradient.point2, p2.toFloat());
            // Exactly two stops: the background brightened by 0.2 then darkened by 0.1.
            EXPECT_EQ (gradientStops (gradient),
                       (std::vector<juce::uint32> { background.brighter (0.2f).getARGB(), background.darker (0.1f).getARGB() }));
        }
        else
        {
            ASSERT_TRUE (shapes[0].isSolid());
            EXPECT_EQ (shapes[0].colour(), background);
        }

        // Three one-pixel edges; the one facing the content is missing.
        std::vector<juce::Rectangle<float>> edges;
        // Edges are cut off a copy in top, bottom, left, right order, skipping the one that faces
        // the content; because each cut shrinks r, later side edges are shorter, e.g. a top tab's
        // left and right edges start one pixel below its top edge.
        auto r = area;

        if (o != juce::TabbedButtonBar::TabsAtBottom) edges.push_back (r.removeFromTop (1).toFloat());
        if (o != juce::TabbedButtonBar::TabsAtTop)    edges.push_back (r.removeFromBottom (1).toFloat());
        if (o != juce::TabbedButtonBar::TabsAtRight)  edges.push_back (r.removeFromLeft (1).toFloat());
        if (o != juce::TabbedButtonBar::TabsAtLeft)   edges.push_back (r.removeFromRight (1).toFloat());

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (shapes[i + 1].bounds, edges[i]) << index;
            EXPECT_EQ (shapes[i + 1].colour(), lf.findColour (juce::TabbedButtonBar::tabOutlineColourId));
        }

        // The caption in the contrasting colour, at 80 % without the mouse, along the tab.
        const auto glyphs = context.glyphs();
        ASSERT_FALSE (glyphs.empty());
        // Expanded by one pixel so glyph anchors on the text area's border still count as inside.
        const auto textArea = button.getTextArea().toFloat().expanded (1.0f);

        for (auto& glyph : glyphs)
        {
            // With no colours set the caption is the background's contrasting colour at 80 % alpha
            // on every tab.
            EXPECT_EQ (glyph.colour(), background.contrasting().withMultipliedAlpha (0.8f));
            EXPECT_NEAR (glyph.transform.mat10, c.textDirection, 1e-5);
            EXPECT_TRUE (textArea.contains (glyph.anchor())) << glyph.anchor().toString();
        }
    }

    // Detaches the look-and-feel before the bar and it go out of scope.
    bar.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Orientations, TabButton, ::testing::ValuesIn (tabCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TabButton, CaptionColourFollowsTheBarThenTheLookAndFeelThenTheMouse)
{
    mxq::LookAndFeelMX lf;
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel (&lf);
    const juce::Colour background (0xff202020);
    bar.addTab ("Mix", background, -1);
    bar.addTab ("Noise", background, -1);
    bar.setBounds (0, 0, 300, 30);
    bar.setCurrentTabIndex (0, false);

    // Draws one tab without mouse-down and returns the colour of its first glyph; the bar's
    // colours are read at draw time, so each call sees the settings made just before it.
    const auto captionColour = [&] (int index, bool over)
    {
        auto& button = *bar.getTabButton (index);
        RecordingContext context (button.getLocalBounds());
        juce::Graphics g (context);
        lf.drawTabButton (button, g, over, false);
        return context.glyphs().at (0).colour();
    };

    // With nothing set, hovering raises the contrasting colour from 80 % to full alpha.
    EXPECT_EQ (captionColour (1, false), background.contrasting().withMultipliedAlpha (0.8f));
    EXPECT_EQ (captionColour (1, true), background.contrasting());

    // A look-and-feel tab text colour replaces the contrasting colour and is used as set, without
    // the 80 % alpha.
    lf.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff00ff00));
    EXPECT_EQ (captionColour (1, false), juce::Colour (0xff00ff00));

    // Colours on the bar beat the look-and-feel's: the back tab takes tabTextColourId, the front
    // tab frontTextColourId.
    bar.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff0000ff));
    bar.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xffff0000));
    EXPECT_EQ (captionColour (1, false), juce::Colour (0xff0000ff));
    EXPECT_EQ (captionColour (0, false), juce::Colour (0xffff0000));

    // A disabled back tab, with the bar's tab colour removed, falls back to the look-and-feel
    // colour, and hovering leaves that colour unchanged.
    bar.getTabButton (1)->setEnabled (false);
    bar.removeColour (juce::TabbedButtonBar::tabTextColourId);
    lf.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0xff00ff00));
    EXPECT_EQ (captionColour (1, true), juce::Colour (0xff00ff00));

    bar.setLookAndFeel (nullptr);
}

//==============================================================================
// Property panels
struct Property : public juce::PropertyComponent
{
    // A named property with a preferred height of 25, sized to the given width so content
    // positions depend only on it.
    Property (int width) : juce::PropertyComponent ("Noise level", 25) { setSize (width, 25); }
    void refresh() override {}
};

TEST (PropertyComponent, ContentStartsAfterAFixedNameColumn)
{
    mxq::LookAndFeelMX lf;

    // The content always starts at x 150, one pixel down and 22 high in a 25-high row, and its
    // width is the component width less 151, e.g. 400 gives 249.
    const struct { int width; juce::Rectangle<int> content; } cases[] = {
        { 400, { 150, 1, 249, 22 } },
        { 200, { 150, 1, 49, 22 } },
        { 900, { 150, 1, 749, 22 } },
    };

    for (auto c : cases)
    {
        Property property (c.width);
        EXPECT_EQ (lf.getPropertyComponentContentPosition (property), c.content) << c.width;
    }
}

struct PropertyLabelCase
{
    const char* name;
    bool enabled;
    int nameColumn;     // where the look-and-feel puts the content
    juce::uint32 colour;
};

void PrintTo (const PropertyLabelCase& c, std::ostream* os) { *os << c.name; }

// Moves the content to x 100 so the label test can show that drawPropertyComponentLabel asks
// getPropertyComponentContentPosition through the virtual call.
struct MovedContent : public mxq::LookAndFeelMX
{
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent& c) override
    {
        return { 100, 2, c.getWidth() - 100, c.getHeight() - 4 };
    }
};

// The disabled case keeps the label colour but draws it with a lower alpha.
const PropertyLabelCase propertyLabelCases[] = {
    { "enabled",          true,  150, 0xff123456 },
    { "disabled",         false, 150, 0x99123456 },
    // The label asks the look-and-feel where the content goes, through the virtual call.
    { "overriddenColumn", true,  100, 0xff123456 },
};

class PropertyLabel : public ::testing::TestWithParam<PropertyLabelCase> {};

TEST_P (PropertyLabel, IsFittedIntoTheNameColumnInAnElevenPixelFont)
{
    const auto& c = GetParam();
    MovedContent moved;
    mxq::LookAndFeelMX plain;
    // Cases with a 150 name column use the plain look-and-feel, the rest the one with moved
    // content.
    mxq::LookAndFeelMX& lf = c.nameColumn == 150 ? plain : moved;

    juce::Component parent;
    Property property (400);
    parent.addAndMakeVisible (property);
    property.setColour (juce::PropertyComponent::labelTextColourId, juce::Colour (0xff123456));
    // Disabling the parent disables the property too, which is what changes the label's alpha.
    parent.setEnabled (c.enabled);

    RecordingContext context ({ 0, 0, 400, 25 });
    juce::Graphics g (context);
    lf.drawPropertyComponentLabel (g, 400, 25, property);

    // Taken from the same look-and-feel, so the expected label width r.getX() - 5 follows the
    // column: 145 for 150, 95 for 100.
    const auto r = lf.getPropertyComponentContentPosition (property);
    const auto expected = recordWith ([&] (juce::Graphics& eg)
    {
        eg.setFont (11.0f);
        eg.setColour (juce::Colour (c.colour));
        eg.drawFittedText ("Noise level", 3, r.getY(), r.getX() - 5, r.getHeight(), juce::Justification::centredLeft, 2);
    });

    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));
    // The label draws text only, no background.
    EXPECT_TRUE (context.shapes().empty());
}

INSTANTIATE_TEST_SUITE_P (States, PropertyLabel, ::testing::ValuesIn (propertyLabelCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (PropertyComponent, BackgroundLeavesTheBottomRowForTheGap)
{
    mxq::LookAndFeelMX lf;
    Property property (400);
    property.setColour (juce::PropertyComponent::backgroundColourId, juce::Colour (0xff334455));

    const auto ops = recordWith ([&] (juce::Graphics& g) { lf.drawPropertyComponentBackground (g, 400, 25, property); });

    ASSERT_EQ (ops.size(), 1u);
    // One pixel short of the 25-pixel height, leaving the bottom row undrawn.
    EXPECT_EQ (ops[0].bounds, juce::Rectangle<float> (0, 0, 400, 24));
    EXPECT_EQ (ops[0].colour(), juce::Colour (0xff334455));
}

// The parameter is whether the section is open.
class PropertySectionHeader : public ::testing::TestWithParam<bool> {};

TEST_P (PropertySectionHeader, HasTheTreeBoxThenTheNameInBoldBlack)
{
    const auto open = GetParam();
    mxq::LookAndFeelMX lf;

    RecordingContext context ({ 0, 0, 300, 22 });
    juce::Graphics g (context);
    lf.drawPropertyPanelSectionHeader (g, "Generator", open, 300, 22);

    // 22 high: a 16.5-pixel box indented by 2.75; the name starts at 24.
    const auto box = recordWith ([&] (juce::Graphics& eg)
    {
        lf.drawTreeviewPlusMinusBox (eg, { 2.75f, 2.75f, 16.5f, 16.5f }, juce::Colours::white, open, false);
    });

    // The header's shapes must be exactly those of drawTreeviewPlusMinusBox in the indented box,
    // open or closed as the header is.
    EXPECT_TRUE (sameShapes (context.shapes(), box));

    const auto expected = recordWith ([&] (juce::Graphics& eg)
    {
        eg.setColour (juce::Colours::black);
        eg.setFont (juce::Font (22.0f * 0.7f, juce::Font::bold));
        // The name runs from 24 to 4 pixels short of the right edge, 300 - 24 - 4 = 272 wide, in a
        // bold 22 * 0.7 font.
        eg.drawText ("Generator", 24, 0, 300 - 24 - 4, 22, juce::Justification::centredLeft, true);
    });

    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));
}

INSTANTIATE_TEST_SUITE_P (OpenAndClosed, PropertySectionHeader, ::testing::Bool());

//==============================================================================
// Table headers
TEST (TableHeaderBackground, IsDarkWithSeparatorsAtTheRightOfEveryVisibleColumn)
{
    mxq::LookAndFeelMX lf;
    juce::TableHeaderComponent header;
    header.addColumn ("Name", 1, 100);
    header.addColumn ("Hidden", 2, 70);
    header.addColumn ("Size", 3, 60);
    // The hidden column must not get a separator.
    header.setColumnVisible (2, false);
    header.setSize (300, 24);

    RecordingContext context ({ 0, 0, 300, 24 });
    juce::Graphics g (context);
    g.setColour (juce::Colour (0xff606060));    // the separators take whatever is current
    lf.drawTableHeaderBackground (g, header);

    const auto& ops = context.ops;
    // The background plus one separator for each of the two visible columns.
    ASSERT_EQ (ops.size(), 3u);
    EXPECT_EQ (ops[0].bounds, juce::Rectangle<float> (0, 0, 300, 24));
    EXPECT_EQ (describe (ops[0].colour()), "0xff202020");

    // Last visible column first.
    EXPECT_EQ (ops[1].bounds, juce::Rectangle<float> (159, 0, 1, 23));
    EXPECT_EQ (ops[2].bounds, juce::Rectangle<float> (99, 0, 1, 23));
    EXPECT_EQ (describe (ops[1].colour()), "0xff606060");
    EXPECT_EQ (describe (ops[2].colour()), "0xff606060");
}

struct HeaderColumnCase
{
    const char* name;
    int flags;
    bool over, down;
    juce::uint32 fill;              // 0: none
    std::vector<juce::Point<float>> arrow;
    // Right edge of the name's text area; it shrinks to the arrow's left edge when the column is
    // sorted.
    int textRight;
};

void PrintTo (const HeaderColumnCase& c, std::ostream* os) { *os << c.name; }

// The default flags, which include sortable but neither sort direction.
const int sortable = juce::TableHeaderComponent::defaultFlags;

// Hover and mouse-down add a fill over the whole column with down more opaque than hover; the
// arrow spans x 81 to 93, and 93 = 100 - 4 - 3.
const HeaderColumnCase headerColumnCases[] = {
    { "plain",            sortable,                                            false, false, 0,          {}, 96 },
    { "mouseOver",        sortable,                                            true,  false, 0x5599aadd, {}, 96 },
    { "mouseDown",        sortable,                                            true,  true,  0x8899aadd, {}, 96 },
    // 24 high: tip at 8.4 or 15.6, base 12 wide ending 4 + 3 pixels from the right
    { "sortedForwards",   sortable | juce::TableHeaderComponent::sortedForwards,  false, false, 0,
                          { { 81.0f, 24.0f - 24.0f * 0.35f }, { 87.0f, 24.0f * 0.35f }, { 93.0f, 24.0f - 24.0f * 0.35f } }, 81 },
    { "sortedBackwards",  sortable | juce::TableHeaderComponent::sortedBackwards, false, false, 0,
                          { { 81.0f, 24.0f - 24.0f * 0.65f }, { 87.0f, 24.0f * 0.65f }, { 93.0f, 24.0f - 24.0f * 0.65f } }, 81 },
};

class TableHeaderColumn : public ::testing::TestWithParam<HeaderColumnCase> {};

TEST_P (TableHeaderColumn, HighlightsSortArrowAndLightGreyBoldName)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;
    juce::TableHeaderComponent header;

    RecordingContext context ({ 0, 0, 100, 24 });
    juce::Graphics g (context);
    // Column id 7 in a 100 x 24 column; the header itself is not laid out.
    lf.drawTableHeaderColumn (g, header, "Name", 7, 100, 24, c.over, c.down, c.flags);

    auto shapes = context.shapes();
    size_t next = 0;

    // Order is fixed: the optional highlight, then the optional arrow, then nothing else.
    if (c.fill != 0)
    {
        ASSERT_GT (shapes.size(), next);
        EXPECT_EQ (shapes[next].bounds, juce::Rectangle<float> (0, 0, 100, 24));
        EXPECT_EQ (describe (shapes[next].colour()), describe (juce::Colour (c.fill)));
        ++next;
    }

    if (! c.arrow.empty())
    {
        ASSERT_GT (shapes.size(), next);
        juce::Path arrow;
        arrow.addTriangle (c.arrow[0], c.arrow[1], c.arrow[2]);
        EXPECT_TRUE (shapes[next].path == arrow) << describe (shapes[next].bounds);
        EXPECT_EQ (describe (shapes[next].colour()), "0x99000000");
        ++next;
    }

    EXPECT_EQ (shapes.size(), next);

    const auto expected = recordWith ([&] (juce::Graphics& eg)
    {
        eg.setColour (juce::Colour (0xffd3d3d3));
        eg.setFont (juce::Font (12.0f, juce::Font::bold));
        // The name is fitted on one line from x 4 to the case's textRight.
        eg.drawFittedText ("Name", 4, 0, c.textRight - 4, 24, juce::Justification::centredLeft, 1);
    });

    EXPECT_TRUE (sameText (context.glyphs(), glyphsIn (expected)));
}

INSTANTIATE_TEST_SUITE_P (States, TableHeaderColumn, ::testing::ValuesIn (headerColumnCases),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
