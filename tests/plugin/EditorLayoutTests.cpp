/*
 * Checks the editor's layout and looks. For each size in the table it checks the header, logo,
 * footer, button, knob and caption rectangles that the editor works out from its bounds. Further
 * tests check the fixed opening size, the control settings and colours, the embedded images and a
 * few painted pixels. EditorLayout resizes only when the size differs, so the first case checks
 * the layout exactly as the editor opens.
 */
#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
    // Expected rectangles of every laid-out part at one editor size.
    struct LayoutCase
    {
        int width, height;
        juce::Rectangle<int> header, logo, footer, button, noiseKnob, masterKnob, noiseCaption, masterCaption;
    };

    void PrintTo (const LayoutCase& c, std::ostream* os)   { *os << c.width << "x" << c.height; }

    struct EditorLayout : public EditorFixture,
                          public ::testing::WithParamInterface<LayoutCase> {};
}

TEST_P (EditorLayout, PlacesEveryPartFromTheBounds)
{
    openEditor();
    const auto& expected = GetParam();

    // No resize happens at the opening size, so that case tests the layout done during
    // construction.
    if (editor->getWidth() != expected.width || editor->getHeight() != expected.height)
        editor->setSize (expected.width, expected.height);

    EXPECT_EQ (editor->getHeaderArea(), expected.header);
    EXPECT_EQ (editor->getLogoArea(), expected.logo);
    EXPECT_EQ (editor->getFooterArea(), expected.footer);
    EXPECT_EQ (editor->getEnableButton().getBounds(), expected.button);
    EXPECT_EQ (editor->getNoiseKnob().getBounds(), expected.noiseKnob);
    EXPECT_EQ (editor->getMasterKnob().getBounds(), expected.masterKnob);

    // Captions are found through their knobs; a null result fails the test before their bounds are
    // read.
    auto* noiseCaption = findCaption (editor->getNoiseKnob());
    auto* masterCaption = findCaption (editor->getMasterKnob());
    ASSERT_NE (noiseCaption, nullptr);
    ASSERT_NE (masterCaption, nullptr);
    EXPECT_EQ (noiseCaption->getBounds(), expected.noiseCaption);
    EXPECT_EQ (masterCaption->getBounds(), expected.masterCaption);
}

// The logo and button are centred across the width: (280 - 86) / 2 = 97 and (280 - 40) / 2 = 120.
// The knobs split the width less a 20-pixel gap, (280 - 20) / 2 = 130, and each caption sits 3
// pixels below its knob (54 + 96 + 3 = 153). At 60 high the 40-pixel footer would start inside the
// 44-pixel header, so it starts at 44 and is 16 high, and the knob height clamps to 0.
INSTANTIATE_TEST_SUITE_P (Sizes, EditorLayout, ::testing::Values (
    // The size the editor opens at.
    LayoutCase { 280, 208,
                 { 0, 0, 280, 44 }, { 97, 7, 86, 34 }, { 0, 168, 280, 40 }, { 120, 121, 40, 40 },
                 { 0, 54, 130, 96 }, { 150, 54, 130, 96 }, { 0, 153, 130, 12 }, { 150, 153, 130, 12 } },
    // A host that squeezes the window below the margins: sizes clamp to 0.
    LayoutCase { 100, 60,
                 { 0, 0, 100, 44 }, { 7, 7, 86, 34 }, { 0, 44, 100, 16 }, { 30, 73, 40, 40 },
                 { 0, 54, 40, 0 }, { 60, 54, 40, 0 }, { 0, 57, 40, 12 }, { 60, 57, 40, 12 } },
    // A host that gives more room.
    LayoutCase { 400, 300,
                 { 0, 0, 400, 44 }, { 157, 7, 86, 34 }, { 0, 260, 400, 40 }, { 180, 167, 40, 40 },
                 { 0, 54, 190, 188 }, { 210, 54, 190, 188 }, { 0, 245, 190, 12 }, { 210, 245, 190, 12 } }));

TEST_F (EditorFixture, OpensAtItsFixedSizeWithCaptionedControls)
{
    openEditor();

    EXPECT_EQ (editor->getWidth(), 280);
    EXPECT_EQ (editor->getHeight(), 208);
    EXPECT_EQ (editor->getEnableButton().getButtonText(), "ON");
    EXPECT_TRUE (editor->getEnableButton().getClickingTogglesState());

    auto* noiseCaption = findCaption (editor->getNoiseKnob());
    auto* masterCaption = findCaption (editor->getMasterKnob());
    ASSERT_NE (noiseCaption, nullptr);
    ASSERT_NE (masterCaption, nullptr);
    EXPECT_EQ (noiseCaption->getText(), "Noise Level");
    EXPECT_EQ (masterCaption->getText(), "Master Level");
    EXPECT_EQ (noiseCaption->getParentComponent(), editor.get());
    EXPECT_TRUE (noiseCaption->isVisible());

    for (auto* knob : { &editor->getNoiseKnob(), &editor->getMasterKnob() })
    {
        // Every knob shows decibels in an editable 40x15 text box below it.
        EXPECT_TRUE (knob->decibels);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob->isTextBoxEditable());
        EXPECT_EQ (knob->getTextBoxWidth(), 40);
        EXPECT_EQ (knob->getTextBoxHeight(), 15);
    }

    // Each knob has its own fill colour.
    EXPECT_EQ (editor->getMasterKnob().findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffffc0cb));
    EXPECT_EQ (editor->getNoiseKnob().findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xffff69b4));
}

TEST_F (EditorFixture, EmbedsTheLogoAndTheBanner)
{
    openEditor();

    EXPECT_EQ (editor->getHeaderLogo().getWidth(), 172);
    EXPECT_EQ (editor->getHeaderLogo().getHeight(), 68);
    EXPECT_TRUE (editor->getHeaderLogo().hasAlphaChannel());
    EXPECT_EQ (editor->getFooterImage().getWidth(), 650);
    EXPECT_EQ (editor->getFooterImage().getHeight(), 70);
}

TEST_F (EditorFixture, PaintsHeaderLineBackgroundAndLogo)
{
    openEditor();
    // Single snapshot shared by all the pixel checks below.
    const auto image = snapshot (*editor);

    // Header band, away from the logo.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xff0c0c0c));
    EXPECT_EQ (image.getPixelAt (270, 40), juce::Colour (0xff0c0c0c));

    // The line under the header, across the whole width.
    for (int x : { 0, 140, 279 })
        EXPECT_EQ (image.getPixelAt (x, 44), juce::Colour (0xff474747)) << "x = " << x;

    // Below the header the background darkens from top to bottom, where
    // nothing is drawn over it (between the knobs, above the button).
    const auto upper = image.getPixelAt (140, 60), lower = image.getPixelAt (140, 110);
    // The background is grey (red equals blue). The expectation models a straight fade from 0x26
    // at the top to black at height 208: at y = 60, 38 × 148 / 208 is about 27, within 2.
    EXPECT_EQ (upper.getRed(), upper.getBlue());
    EXPECT_GT (upper.getRed(), lower.getRed());
    EXPECT_NEAR (upper.getRed(), 0x26 * (208 - 60) / 208, 2);

    // The logo's pink disc, drawn at half size into its box.
    const auto disc = image.getPixelAt (97 + 15, 7 + 7);
    EXPECT_GT (disc.getRed(), 150);
    EXPECT_GT (disc.getRed(), disc.getGreen() + 60);
}
