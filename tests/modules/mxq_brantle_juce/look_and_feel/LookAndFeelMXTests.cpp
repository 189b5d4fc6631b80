/*
 * Checks the colours, fonts, typeface lookup and shared resources of mxq::LookAndFeelMX. Three
 * parameterised suites take tables of rows: colour ids with the ARGB they must have, font getters
 * with the name, style and height they must give, and name and style pairs with the face the
 * lookup must return. Each row type has a PrintTo, so gtest labels every case by its row. The last
 * tests count holders of the SharedAssets and TooltipWindow behind SharedResourcePointer, and they
 * expect no other LookAndFeelMX to be alive when they start.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    // One table row: a colour id and the exact ARGB the scheme must give it, with a name used only
    // to label the case.
    struct ColourRow
    {
        int colourId;
        juce::uint32 argb;
        const char* name;
    };

    // gtest finds this PrintTo by argument-dependent lookup in the same namespace, so a failure
    // names the row instead of dumping its bytes.
    void PrintTo (const ColourRow& row, std::ostream* os)   { *os << row.name; }

    class LookAndFeelMXColour : public ::testing::TestWithParam<ColourRow> {};

    TEST_P (LookAndFeelMXColour, IsSetByTheColourScheme)
    {
        mxq::LookAndFeelMX laf;
        // Comparing the raw ARGB checks alpha too, e.g. the combo background 0x80101010 must stay
        // half transparent.
        EXPECT_EQ (laf.findColour (GetParam().colourId).getARGB(), GetParam().argb);
    }

    INSTANTIATE_TEST_SUITE_P (LookAndFeelMX, LookAndFeelMXColour, ::testing::Values (
        ColourRow { juce::Label::textColourId,                       0xffc0c0c0, "label text" },
        ColourRow { juce::TextButton::textColourOnId,                0xffffffff, "button text on" },
        ColourRow { juce::TextButton::textColourOffId,               0xff20201f, "button text off" },
        ColourRow { juce::Slider::rotarySliderFillColourId,          0xffffff00, "rotary fill" },
        ColourRow { juce::Slider::trackColourId,                     0xff555555, "slider track" },
        ColourRow { juce::CaretComponent::caretColourId,             0xfff4a460, "caret" },
        ColourRow { juce::ScrollBar::backgroundColourId,             0xff000000, "scroll bar background" },
        ColourRow { juce::ScrollBar::trackColourId,                  0xff555555, "scroll bar track" },
        ColourRow { juce::ScrollBar::thumbColourId,                  0xffd3d3d3, "scroll bar thumb" },
        ColourRow { juce::ComboBox::backgroundColourId,              0x80101010, "combo background" },
        ColourRow { juce::ComboBox::textColourId,                    0xff808080, "combo text" },
        ColourRow { juce::PopupMenu::backgroundColourId,             0xff000000, "menu background" },
        ColourRow { juce::PopupMenu::textColourId,                   0xffd3d3d3, "menu text" },
        ColourRow { juce::PopupMenu::highlightedBackgroundColourId,  0xff884c4f, "menu highlight" },
        ColourRow { juce::PopupMenu::highlightedTextColourId,        0xffffffff, "menu highlighted text" },
        ColourRow { juce::AlertWindow::backgroundColourId,           0xff2e2e2e, "alert background" },
        ColourRow { juce::AlertWindow::outlineColourId,              0xffffffff, "alert outline" },
        ColourRow { juce::AlertWindow::textColourId,                 0xffffffff, "alert text" },
        ColourRow { juce::TextEditor::backgroundColourId,            0xff2e2e2e, "editor background" },
        ColourRow { juce::TextEditor::textColourId,                  0xffffffff, "editor text" },
        ColourRow { juce::TextEditor::highlightedTextColourId,       0xffffffff, "editor highlighted text" },
        ColourRow { juce::TextEditor::focusedOutlineColourId,        0xffffffff, "editor focused outline" },
        ColourRow { juce::TextEditor::highlightColourId,             0xff884c4f, "editor highlight" },
        ColourRow { juce::TextEditor::shadowColourId,                0x4c000000, "editor shadow" }));

    TEST (LookAndFeelMX, LeavesOtherColoursAsLookAndFeelV3SetsThem)
    {
        mxq::LookAndFeelMX laf;
        juce::LookAndFeel_V3 v3;

        // These ids are not in the table above; equality with a fresh LookAndFeel_V3 shows the
        // scheme leaves them alone. std::hex prints a failing id in hex.
        for (int id : { (int) juce::TextButton::buttonColourId, (int) juce::Slider::thumbColourId,
                        (int) juce::Label::backgroundColourId, (int) juce::ListBox::backgroundColourId })
            EXPECT_EQ (laf.findColour (id), v3.findColour (id)) << std::hex << id;
    }

    //==============================================================================
    struct FontRow
    {
        const char* what;
        // Takes the instance so one table can hold both member getters and the static
        // getDefaultFontWithExtraHeight.
        std::function<juce::Font (mxq::LookAndFeelMX&)> get;
        const char* name;
        const char* style;
        float height;
    };

    void PrintTo (const FontRow& row, std::ostream* os)     { *os << row.what; }

    class LookAndFeelMXFont : public ::testing::TestWithParam<FontRow> {};

    TEST_P (LookAndFeelMXFont, HasItsNameStyleAndHeight)
    {
        mxq::LookAndFeelMX laf;
        const auto font = GetParam().get (laf);

        EXPECT_EQ (font.getTypefaceName(), GetParam().name);
        EXPECT_EQ (font.getTypefaceStyle(), GetParam().style);
        // A float comparison with tolerance, since heights such as 14.4 come from scaling.
        EXPECT_FLOAT_EQ (font.getHeight(), GetParam().height);
    }

    // getTextButtonFont needs a button to be passed; an unconfigured TextButton is enough here.
    juce::Font buttonFont (mxq::LookAndFeelMX& laf, int height)
    {
        juce::TextButton button;
        return laf.getTextButtonFont (button, height);
    }

    // The button rows show the result is not one fixed fraction of the button height: 10 gives 9.0
    // and 16 gives 14.4 (0.9 of each), but 20 gives 15.0. The alert fonts keep JUCE's
    // "<Sans-Serif>" Regular instead of the embedded face.
    INSTANTIATE_TEST_SUITE_P (LookAndFeelMX, LookAndFeelMXFont, ::testing::Values (
        FontRow { "default",            [] (auto& l) { return l.getDefaultFont(); },                             "Segoe UI", "Bold", 12.0f },
        FontRow { "extra height 1",     [] (auto&)   { return mxq::LookAndFeelMX::getDefaultFontWithExtraHeight (1.0f); }, "Segoe UI", "Bold", 13.0f },
        FontRow { "popup menu",         [] (auto& l) { return l.getPopupMenuFont(); },                           "Segoe UI", "Bold", 13.5f },
        FontRow { "10 px button",       [] (auto& l) { return buttonFont (l, 10); },           "Segoe UI", "Bold", 9.0f },
        FontRow { "16 px button",       [] (auto& l) { return buttonFont (l, 16); },           "Segoe UI", "Bold", 14.4f },
        FontRow { "20 px button",       [] (auto& l) { return buttonFont (l, 20); },           "Segoe UI", "Bold", 15.0f },
        FontRow { "alert",              [] (auto& l) { return l.getAlertWindowFont(); },        "<Sans-Serif>", "Regular", 12.0f },
        FontRow { "alert message",      [] (auto& l) { return l.getAlertWindowMessageFont(); }, "<Sans-Serif>", "Regular", 15.0f }));

    // The standard font arrives with its typeface attached, so it draws with the
    // embedded bold face whichever look-and-feel JUCE resolves names through.
    TEST (LookAndFeelMX, StandardFontsCarryTheEmbeddedBoldFace)
    {
        mxq::LookAndFeelMX laf;
        const auto standard = laf.assets->standardTypeface;
        ASSERT_NE (standard, nullptr);

        // Comparing typeface pointers, not names, shows the very face object from the assets is
        // attached.
        EXPECT_EQ (laf.getDefaultFont().getTypefacePtr(), standard);
        EXPECT_EQ (laf.getPopupMenuFont().getTypefacePtr(), standard);
        EXPECT_EQ (buttonFont (laf, 20).getTypefacePtr(), standard);
        EXPECT_TRUE (laf.getDefaultFont().isBold());
    }

    //==============================================================================
    struct LookupRow
    {
        const char* name;
        const char* style;
        // Which face the lookup must return; juceLookup means none of the framework's own faces.
        enum { iconFace, standardFace, juceLookup } expected;
    };

    void PrintTo (const LookupRow& row, std::ostream* os)   { *os << row.name << " " << row.style; }

    class LookAndFeelMXTypeface : public ::testing::TestWithParam<LookupRow> {};

    TEST_P (LookAndFeelMXTypeface, IsLookedUp)
    {
        mxq::LookAndFeelMX laf;
        const juce::Font font (GetParam().name, GetParam().style, 14.0f);
        // Calls the lookup directly on this instance, which is the path that serves faces by name.
        const auto typeface = laf.getTypefaceForFont (font);

        ASSERT_NE (typeface, nullptr);

        switch (GetParam().expected)
        {
            case LookupRow::iconFace:     EXPECT_EQ (typeface, laf.assets->fontAwesome); break;
            case LookupRow::standardFace: EXPECT_EQ (typeface, laf.assets->standardTypeface); break;
            // Only excludes the three framework faces, because the face JUCE finds depends on the
            // fonts installed on the system.
            case LookupRow::juceLookup:
                EXPECT_NE (typeface, laf.assets->fontAwesome);
                EXPECT_NE (typeface, laf.assets->entypo);
                EXPECT_NE (typeface, laf.assets->standardTypeface);
                break;
        }
    }

    // The rows show the match is on exact name and exact style for Segoe UI but any style for
    // FontAwesome, and that Entypo is held in the assets yet never returned by name.
    INSTANTIATE_TEST_SUITE_P (LookAndFeelMX, LookAndFeelMXTypeface, ::testing::Values (
        LookupRow { "FontAwesome", "Regular", LookupRow::iconFace },
        LookupRow { "FontAwesome", "Bold",    LookupRow::iconFace },
        LookupRow { "fontawesome", "Regular", LookupRow::juceLookup },     // exact name only
        LookupRow { "Entypo",      "Regular", LookupRow::juceLookup },     // not served
        LookupRow { "fontello",    "Regular", LookupRow::juceLookup },
        LookupRow { "Segoe UI",    "Bold",    LookupRow::standardFace },
        LookupRow { "Segoe UI",    "Regular", LookupRow::juceLookup },     // only the bold face is embedded
        LookupRow { "DejaVu Sans", "Bold",    LookupRow::juceLookup }));

    TEST (LookAndFeelMX, LabelFontsNamingAFrameworkFaceGetItAttached)
    {
        mxq::LookAndFeelMX laf;
        juce::Label label;

        label.setFont (juce::Font ("FontAwesome", 20.0f, juce::Font::plain));
        // getLabelFont swaps in the framework face for a matching name while keeping the label
        // font's height.
        auto font = laf.getLabelFont (label);
        EXPECT_EQ (font.getTypefacePtr(), laf.assets->fontAwesome);
        EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);

        label.setFont (juce::Font ("Segoe UI", "Bold", 17.0f));
        font = laf.getLabelFont (label);
        EXPECT_EQ (font.getTypefacePtr(), laf.assets->standardTypeface);
        EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);

        label.setFont (juce::Font (13.0f));
        // A font naming no framework face comes back equal to the one the label holds.
        EXPECT_EQ (laf.getLabelFont (label), juce::Font (13.0f));
    }

    //==============================================================================
    using AssetsPointer = juce::SharedResourcePointer<mxq::SharedAssets>;
    using TooltipPointer = juce::SharedResourcePointer<juce::TooltipWindow>;

    // Each holder count read through a fresh pointer, minus that pointer itself.
    int holdersOfAssets()   { AssetsPointer p;  return p.getReferenceCount() - 1; }
    // A fresh pointer counts itself, so one is subtracted to leave only the other holders.
    int holdersOfTooltip()  { TooltipPointer p; return p.getReferenceCount() - 1; }

    TEST (LookAndFeelMX, InstancesShareOneAssetsObjectAndOneTooltipWindow)
    {
        // Heap instances, so each can be destroyed at a chosen point in the middle of the test.
        auto first = std::make_unique<mxq::LookAndFeelMX>();
        auto second = std::make_unique<mxq::LookAndFeelMX>();

        EXPECT_EQ (&first->assets.get(), &second->assets.get());
        EXPECT_EQ (&first->tooltipWindow.get(), &second->tooltipWindow.get());
        // A count of 2 means each instance holds exactly one pointer to each shared object.
        EXPECT_EQ (holdersOfAssets(), 2);
        EXPECT_EQ (holdersOfTooltip(), 2);

        auto* assets = &second->assets.get();
        first.reset();
        // After the first instance is gone, the second still sees the same assets object, not a
        // rebuilt one.
        EXPECT_EQ (&second->assets.get(), assets);
        EXPECT_EQ (holdersOfAssets(), 1);
        EXPECT_EQ (holdersOfTooltip(), 1);

        second.reset();
        // With the last holder gone, SharedResourcePointer deletes the shared object, so the count
        // drops to 0.
        EXPECT_EQ (holdersOfAssets(), 0);
        EXPECT_EQ (holdersOfTooltip(), 0);
    }

    // With nobody else holding them, the call builds and frees a complete
    // look-and-feel, and with it the assets and the tooltip window.
    TEST (LookAndFeelMX, StaticStandardFontLivesOnlyForTheCall)
    {
        // A leftover holder from another test would distort every count below, so the test stops
        // here if one exists.
        ASSERT_EQ (holdersOfAssets(), 0);

        const auto font = mxq::LookAndFeelMX::getDefaultFontWithExtraHeight (2.0f);
        // Extra height 2 on the 12-pixel default font gives 14.
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        EXPECT_EQ (holdersOfAssets(), 0);
        EXPECT_EQ (holdersOfTooltip(), 0);

        // The font keeps its face alive after the assets that made it are gone.
        AssetsPointer later;
        // A fresh pointer builds a new SharedAssets whose face is a different object, so the font
        // must hold its own reference to the old face.
        EXPECT_NE (font.getTypefacePtr(), later->standardTypeface);
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Segoe UI");
    }

    TEST (LookAndFeelMX, StaticStandardFontOnlyCountsHoldersWhileAnInstanceLives)
    {
        mxq::LookAndFeelMX laf;

        const auto font = mxq::LookAndFeelMX::getDefaultFontWithExtraHeight (0.0f);
        EXPECT_EQ (font.getTypefacePtr(), laf.assets->standardTypeface);
        // With an instance alive, the call reuses its assets and adds no holder that outlasts the
        // call.
        EXPECT_EQ (holdersOfAssets(), 1);
        EXPECT_EQ (holdersOfTooltip(), 1);
    }
}
