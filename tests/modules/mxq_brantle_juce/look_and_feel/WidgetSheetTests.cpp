/*
 * Builds one large component holding real JUCE widgets and renders it with LookAndFeelMX into an
 * image. Sample components paint menu, tooltip and file-browser pieces straight through the
 * look-and-feel. renderSheet lets pending messages run, snapshots the sheet, then snapshots a
 * separately created alert window and pastes it over the sheet's alertArea. The fixture builds and
 * renders a fresh sheet for each test. One test writes the picture as a PNG and reloads it, and
 * the other samples pixels at fixed offsets inside chosen widgets.
 */
#include "WidgetTestSupport.h"

// One picture of every widget the framework look-and-feel draws, for people to
// look at: widget-sheet.png next to the test program in the build folder. The
// probes below only check that JUCE's components really reach the framework's
// drawing; the exact pixels are not compared.

namespace
{

using juce::Rectangle;

//==============================================================================
// Widgets that only exist inside other windows, drawn the way those windows do.
struct MenuSample : public juce::Component
{
    // Paints the background, then five items stacked from y 4: 22 pixels each, or 8 for the
    // empty-text separator. That totals 4 + 4 × 22 + 8 = 100, the height resized gives this
    // component.
    void paint (juce::Graphics& g) override
    {
        auto& lf = getLookAndFeel();
        lf.drawPopupMenuBackgroundWithOptions (g, getWidth(), getHeight(), juce::PopupMenu::Options());

        const char* items[] = { "Load preset", "Save preset", "", "Rename", "Delete" };
        auto y = 4;

        for (auto* text : items)
        {
            const auto separator = juce::String (text).isEmpty();
            const Rectangle<int> area (2, y, getWidth() - 4, separator ? 8 : 22);
            // After the separator flag come active, highlighted, ticked and has-submenu. y 26 (4 +
            // 22) is the second item, drawn highlighted, and y 4 is the first, drawn ticked.
            lf.drawPopupMenuItem (g, area, separator, true, y == 26, y == 4, false, text, {}, nullptr, nullptr);
            y += area.getHeight();
        }
    }
};

struct TooltipSample : public juce::Component
{
    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight());
    }

    // Shared by paint and by resized's getTooltipBounds call, so the drawn text and the measured
    // size use the same string.
    static constexpr const char* text = "Sets how much pink noise is mixed into the signal: "
                                        "fully down passes the input through untouched";
};

struct FileRowsSample : public juce::Component
{
    // Members initialise in declaration order, thread then contents then list. That order is what
    // lets contents take the thread and list take contents, so the declarations must not be
    // reordered.
    FileRowsSample() : contents (nullptr, thread), list (contents) {}

    // Each of the four rows is drawn twice: in a 230-pixel column at x 0, and at x 250 in the
    // remaining width, 710 pixels of the 960 that resized gives. Rows are 20 pixels apart and fill
    // the 80-pixel height.
    void paint (juce::Graphics& g) override
    {
        struct Row { const char* name; bool directory, selected; };
        const Row rows[] = { { "Factory", true, false }, { "User", true, true },
                             { "Warm pad.preset", false, false }, { "Bright lead.preset", false, true } };

        const int rowHeight = 20;
        g.fillAll (mxq::Palette::background);

        for (int i = 0; i < 4; ++i)
        {
            // Two widths: the narrow layout, and the wide one with size and date.
            for (auto wide : { false, true })
            {
                const auto width = wide ? getWidth() - 250 : 230;
                // Restores origin and clip after each pass, since setOrigin adds to the current
                // origin and would otherwise accumulate.
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (wide ? 250 : 0, i * rowHeight);
                g.reduceClipRegion (0, 0, width, rowHeight);
                getLookAndFeel().drawFileBrowserRow (g, width, rowHeight, {}, rows[i].name, nullptr, "2 KB",
                                                     "13 Dec 2026", rows[i].directory, rows[i].selected, i, list);
            }
        }
    }

    // Answers every query with no selection and ignores every request; it exists only to be passed
    // to drawFileBrowserRow as the list.
    struct Stub : public juce::DirectoryContentsDisplayComponent
    {
        using DirectoryContentsDisplayComponent::DirectoryContentsDisplayComponent;
        int getNumSelectedFiles() const override             { return 0; }
        juce::File getSelectedFile (int) const override      { return {}; }
        void deselectAllFiles() override                     {}
        void scrollToTop() override                          {}
        void setSelectedFile (const juce::File&) override    {}
    };

    juce::TimeSliceThread thread { "rows" };
    juce::DirectoryContentsList contents;
    Stub list;
};

struct TreeItem : public juce::TreeViewItem
{
    // An item given more than two children gives each child one child of its own, and those get
    // none. So the sheet's root "Presets" with 3 has three children, each with one leaf such as
    // "Presets 1 1". The parent owns each sub-item.
    TreeItem (juce::String n, int children) : name (n)
    {
        for (int i = 0; i < children; ++i)
            addSubItem (new TreeItem (name + " " + juce::String (i + 1), children > 2 ? 1 : 0));
    }

    // Only items that received children show an open button.
    bool mightContainSubItems() override    { return getNumSubItems() > 0; }
    void paintItem (juce::Graphics& g, int w, int h) override
    {
        g.setColour (mxq::Palette::text);
        g.drawText (name, 4, 0, w - 4, h, juce::Justification::centredLeft);
    }

    juce::String name;
};

struct PlainProperty : public juce::PropertyComponent
{
    PlainProperty (const juce::String& name) : juce::PropertyComponent (name, 24) {}
    void refresh() override {}
};

struct Caption : public juce::Label
{
    Caption (const juce::String& text) : juce::Label ({}, text)
    {
        setColour (juce::Label::textColourId, mxq::Palette::textBright);
        setFont (juce::Font (13.0f, juce::Font::bold));
    }
};

//==============================================================================
struct WidgetSheet : public juce::Component
{
    explicit WidgetSheet (mxq::LookAndFeelMX& lf)
    {
        // Buttons, toggles, combo boxes
        for (auto* b : { &button, &toggledButton, &disabledButton })
            addAndMakeVisible (b);

        button.setButtonText ("Save");
        toggledButton.setButtonText ("Toggled");
        toggledButton.setToggleState (true, juce::dontSendNotification);
        disabledButton.setButtonText ("Disabled");
        disabledButton.setEnabled (false);

        for (auto* t : { &toggleOn, &toggleOff, &toggleDisabled })
            addAndMakeVisible (t);

        toggleOn.setButtonText ("ON");
        toggleOn.setToggleState (true, juce::dontSendNotification);
        toggleOff.setButtonText ("OFF");
        toggleDisabled.setButtonText ("Disabled");
        toggleDisabled.setEnabled (false);

        for (auto* c : { &combo, &disabledCombo })
        {
            c->addItemList ({ "Pink noise", "White noise", "Brown noise" }, 1);
            c->setSelectedId (1, juce::dontSendNotification);
            c->setColour (juce::ComboBox::outlineColourId, mxq::Palette::text);
            addAndMakeVisible (c);
        }

        disabledCombo.setEnabled (false);

        addAndMakeVisible (menu);
        addAndMakeVisible (tooltip);

        // Sliders
        const std::pair<juce::Slider*, juce::Slider::SliderStyle> sliders[] = {
            { &horizontal, juce::Slider::LinearHorizontal }, { &vertical, juce::Slider::LinearVertical },
            { &bar, juce::Slider::LinearBar },               { &verticalBar, juce::Slider::LinearBarVertical },
            { &twoValue, juce::Slider::TwoValueHorizontal }, { &rotary, juce::Slider::RotaryHorizontalVerticalDrag },
        };

        // Two-value sliders skip setValue, which JUCE rejects for them; twoValue gets its range
        // after the loop.
        for (auto [slider, style] : sliders)
        {
            slider->setSliderStyle (style);
            slider->setRange (0.0, 100.0, 0.1);
            if (! slider->isTwoValue())
                slider->setValue (62.5, juce::dontSendNotification);

            slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 20);
            addAndMakeVisible (slider);
        }

        twoValue.setMinAndMaxValues (20.0, 70.0, juce::dontSendNotification);
        // Overrides the loop's text-box position for this slider only.
        horizontal.setTextBoxStyle (juce::Slider::TextBoxRight, false, 60, 20);

        // Browsers, trees, tabs, properties, tables
        addAndMakeVisible (fileRows);

        tree.setRootItem (&root);
        tree.setRootItemVisible (false);
        tree.setColour (juce::TreeView::backgroundColourId, mxq::Palette::background);
        // Expands the root and its first child so the sheet shows a second level open.
        root.setOpen (true);
        root.getSubItem (0)->setOpen (true);
        addAndMakeVisible (tree);

        for (auto name : { "Mix", "Noise", "About" })
            tabs.addTab (name, juce::Colour (0xff3a3938), -1);

        tabs.setCurrentTabIndex (1, false);
        addAndMakeVisible (tabs);

        // The panel takes ownership of these components. Level is disabled to show a disabled row,
        // Generator starts open and Output closed.
        juce::Array<juce::PropertyComponent*> generator { new PlainProperty ("Colour"), new PlainProperty ("Level") };
        juce::Array<juce::PropertyComponent*> output { new PlainProperty ("Master") };
        generator[1]->setEnabled (false);
        properties.addSection ("Generator", generator, true);
        properties.addSection ("Output", output, false);
        addAndMakeVisible (properties);

        header.addColumn ("Name", 1, 160);
        header.addColumn ("Size", 2, 80);
        header.addColumn ("Modified", 3, 120);
        header.setSortColumnId (1, true);
        addAndMakeVisible (header);

        for (auto* c : captions)
            addAndMakeVisible (c);

        // Set last, so that every child (and each slider's text box) is made again with it.
        setLookAndFeel (&lf);
        setSize (1000, 760);
    }

    // Unhooks the tree from root and the sheet from the look-and-feel before any member is
    // destroyed.
    ~WidgetSheet() override
    {
        tree.setRootItem (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (mxq::Palette::background);
    }

    // A fixed layout for the 1000 by 760 sheet in six captioned groups, one per caption index.
    void resized() override
    {
        placeCaption (0, "Buttons, toggles, combo boxes", 20, 10);
        button.setBounds (20, 40, 90, 24);
        toggledButton.setBounds (120, 40, 90, 24);
        disabledButton.setBounds (220, 40, 90, 24);
        toggleOn.setBounds (20, 80, 60, 22);
        toggleOff.setBounds (90, 80, 60, 22);
        toggleDisabled.setBounds (160, 80, 80, 22);
        combo.setBounds (20, 120, 160, 24);
        disabledCombo.setBounds (190, 120, 160, 24);

        placeCaption (1, "Popup menu and tooltip", 400, 10);
        menu.setBounds (400, 40, 180, 100);
        // Sized as the tooltip window would be for its text.
        tooltip.setBounds (getLookAndFeel().getTooltipBounds (TooltipSample::text, {}, getLocalBounds())
                               .withPosition (600, 40));

        placeCaption (2, "Linear sliders and text boxes", 20, 170);
        horizontal.setBounds (20, 200, 300, 40);
        twoValue.setBounds (20, 250, 300, 60);
        bar.setBounds (20, 320, 300, 24);
        vertical.setBounds (340, 200, 70, 160);
        verticalBar.setBounds (420, 200, 40, 160);
        rotary.setBounds (470, 200, 90, 110);

        placeCaption (3, "Alert window", 600, 170);
        // No component sits here: renderSheet sizes the alert window from this rectangle and
        // pastes its picture at this position.
        alertArea = { 600, 200, 380, 190 };

        placeCaption (4, "File rows, narrow and wide", 20, 410);
        fileRows.setBounds (20, 440, 960, 80);

        placeCaption (5, "Tree, tabs, properties, table header", 20, 530);
        tree.setBounds (20, 560, 200, 180);
        tabs.setBounds (240, 560, 300, 30);
        properties.setBounds (240, 600, 360, 140);
        header.setBounds (620, 560, 360, 24);
    }

    // index must be below 6, the number of captions; each caption gets a 360 by 22 box at the
    // given point.
    void placeCaption (int index, const juce::String& text, int x, int y)
    {
        captions[index]->setText (text, juce::dontSendNotification);
        captions[index]->setBounds (x, y, 360, 22);
    }

    juce::TextButton button, toggledButton, disabledButton;
    juce::ToggleButton toggleOn, toggleOff, toggleDisabled;
    juce::ComboBox combo, disabledCombo;
    MenuSample menu;
    TooltipSample tooltip;
    juce::Slider horizontal, vertical, bar, verticalBar, twoValue, rotary;
    FileRowsSample fileRows;
    TreeItem root { "Presets", 3 };
    juce::TreeView tree;
    juce::TabbedButtonBar tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::PropertyPanel properties;
    juce::TableHeaderComponent header;
    juce::OwnedArray<Caption> captions { new Caption ({}), new Caption ({}), new Caption ({}),
                                         new Caption ({}), new Caption ({}), new Caption ({}) };
    Rectangle<int> alertArea;
};

// Takes lf because the alert window is created by the look-and-feel rather than being a child of
// the sheet.
juce::Image renderSheet (mxq::LookAndFeelMX& lf, WidgetSheet& sheet)
{
    mxq::test::dispatchPendingMessages();     // the tree lays its items out asynchronously
    // A snapshot at scale 1, so sheet coordinates map straight to image pixels, which the probes
    // rely on.
    auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 1.0f);

    // The alert is a window of its own; its picture goes into its place on the sheet.
    std::unique_ptr<juce::AlertWindow> alert (lf.createAlertWindow ("Delete preset",
                                                                    "Delete \"Warm pad\"? This cannot be undone.",
                                                                    "Delete", "Keep", {},
                                                                    juce::MessageBoxIconType::WarningIcon, 2, nullptr));
    // The alert has a warning icon, Delete and Keep buttons and no owning component, and it takes
    // alertArea's size before its snapshot.
    alert->setSize (sheet.alertArea.getWidth(), sheet.alertArea.getHeight());
    const auto alertImage = alert->createComponentSnapshot (alert->getLocalBounds(), true, 1.0f);
    // Detaches the look-and-feel before the unique_ptr deletes the alert at the end of the
    // function.
    alert->setLookAndFeel (nullptr);

    juce::Graphics g (image);
    // Paints the alert's picture into image, over the empty alertArea, before image is returned.
    g.drawImageAt (alertImage, sheet.alertArea.getX(), sheet.alertArea.getY());
    return image;
}

juce::File sheetFile()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
               .getParentDirectory().getChildFile ("widget-sheet.png");
}

//==============================================================================
struct Probe
{
    const char* what;
    // Capture-less lambdas convert to this function pointer, so the constant table can name a
    // member of a sheet that does not exist yet.
    juce::Component* (*component) (WidgetSheet&);
    juce::Point<int> offset;            // inside the component, away from edges and text
    // ARGB value; only red, green and blue are compared against it.
    juce::uint32 expected;
    // Largest allowed difference per colour channel, on the 0 to 255 scale.
    int tolerance;
};

void PrintTo (const Probe& p, std::ostream* os) { *os << p.what; }

// Offsets are added to each widget's position in the sheet, so every probe must name a direct
// child of the sheet.
const Probe probes[] = {
    { "text button pill near its top",  [] (WidgetSheet& s) -> juce::Component* { return &s.button; },      { 45, 3 },   0xffbebebe, 4 },
    { "toggle that is on",              [] (WidgetSheet& s) -> juce::Component* { return &s.toggleOn; },    { 4, 4 },    0xffffff00, 0 },
    { "toggle that is off",             [] (WidgetSheet& s) -> juce::Component* { return &s.toggleOff; },   { 4, 4 },    0xff555555, 0 },
    { "combo box arrow",                [] (WidgetSheet& s) -> juce::Component* { return &s.combo; },       { 144, 8 },  0xff808080, 8 },
    { "vertical bar field",             [] (WidgetSheet& s) -> juce::Component* { return &s.verticalBar; }, { 5, 150 },  0xff1a1a1a, 0 },
    { "table header background",        [] (WidgetSheet& s) -> juce::Component* { return &s.header; },      { 60, 2 },   0xff202020, 0 },
};

class OnScreenWidgetSheet : public ::testing::Test
{
protected:
    // MXQ_SKIP_WITHOUT_DISPLAY comes before anything is built, and every test gets its own sheet
    // and picture.
    void SetUp() override
    {
        MXQ_SKIP_WITHOUT_DISPLAY();
        sheet = std::make_unique<WidgetSheet> (lf);
        image = renderSheet (lf, *sheet);
    }

    // Destroys the sheet while the fixture's lf member is still alive.
    void TearDown() override { sheet.reset(); }

    mxq::LookAndFeelMX lf;
    std::unique_ptr<WidgetSheet> sheet;
    juce::Image image;
};

TEST_F (OnScreenWidgetSheet, IsWrittenAsAPictureInTheBuildFolder)
{
    const auto file = sheetFile();
    // Deletes the old picture first, because a FileOutputStream opened on an existing file writes
    // from its end rather than replacing it.
    file.deleteFile();

    {
        // The inner block closes the stream before the file is loaded back.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    const auto reloaded = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (reloaded.isValid());
    // The reloaded picture must match the sheet's 1000 by 760 bounds exactly.
    EXPECT_EQ (reloaded.getBounds(), sheet->getLocalBounds());
    std::cout << "widget sheet: " << file.getFullPathName() << std::endl;
}

TEST_F (OnScreenWidgetSheet, ComponentsReachTheFrameworkDrawing)
{
    for (auto& probe : probes)
    {
        auto* c = probe.component (*sheet);
        const auto at = c->getPosition() + probe.offset;
        const auto pixel = image.getPixelAt (at.x, at.y);
        const juce::Colour expected (probe.expected);

        // Alpha is not compared; a tolerance of 0 demands exact channel values.
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), probe.tolerance) << probe.what;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), probe.tolerance) << probe.what;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), probe.tolerance) << probe.what;
    }

    // The alert: its gradient background and white outline.
    const auto alertCorner = sheet->alertArea.getTopLeft();
    // The pixel 150 along the top edge of the pasted alert must be fully opaque white.
    EXPECT_EQ (image.getPixelAt (alertCorner.x + 150, alertCorner.y).getARGB(), 0xffffffffu);
}

} // namespace
