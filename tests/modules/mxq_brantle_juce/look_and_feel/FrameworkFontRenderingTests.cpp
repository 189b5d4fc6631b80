#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

/*  JUCE 7 turns a font's name into a typeface through the default
    look-and-feel, never through the look-and-feel a component draws with. These
    tests draw real text into images to show that the framework's faces still
    reach the pixels in components that use LookAndFeelMX.

    JUCE's glyph cache tells fonts apart by name, style and height only, so
    each test uses heights no other test draws the same name at.
*/

namespace
{
    constexpr juce::juce_wchar squareIcon = 0xf0c8;

    juce::Image renderText (juce::LookAndFeel* parentLookAndFeel, const juce::Font& font,
                            const juce::String& text, int width, int height)
    {
        juce::Component parent;
        juce::Label label;

        parent.setLookAndFeel (parentLookAndFeel);
        parent.setBounds (0, 0, width, height);
        parent.addAndMakeVisible (label);
        label.setBounds (parent.getLocalBounds());
        label.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (font);
        label.setText (text, juce::dontSendNotification);

        auto image = parent.createComponentSnapshot (parent.getLocalBounds(), true, 1.0f);
        parent.setLookAndFeel (nullptr);
        return image;
    }

    int countLitPixels (const juce::Image& image)
    {
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;

        return lit;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    //==============================================================================
    TEST (FrameworkFontRendering, IconFontDrawsInComponentsUsingTheLookAndFeel)
    {
        mxq::LookAndFeelMX laf;
        const auto image = renderText (&laf, juce::Font ("FontAwesome", 32.0f, juce::Font::plain),
                                       juce::String::charToString (squareIcon), 60, 48);

        // A filled square about 27 pixels across, centred in the label.
        EXPECT_GT (image.getPixelAt (30, 24).getBrightness(), 0.95f);
        EXPECT_GT (image.getPixelAt (24, 20).getBrightness(), 0.95f);
        EXPECT_GT (countLitPixels (image), 400);
        EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::black);
    }

    // What the fault looks like: JUCE's own lookup knows no "FontAwesome".
    TEST (FrameworkFontRendering, IconFontByNameDoesNotDrawWithoutTheLookAndFeel)
    {
        juce::LookAndFeel_V3 plain;
        const auto image = renderText (&plain, juce::Font ("FontAwesome", 33.0f, juce::Font::plain),
                                       juce::String::charToString (squareIcon), 60, 48);

        EXPECT_LT (countLitPixels (image), 100);
    }

    TEST (FrameworkFontRendering, StandardFontDrawsWithTheEmbeddedBoldFace)
    {
        mxq::LookAndFeelMX laf;
        auto* renamed = dynamic_cast<mxq::RenamedTypeface*> (laf.assets->standardTypeface.get());
        ASSERT_NE (renamed, nullptr);

        const juce::String text ("Noise Level");
        const auto framework = renderText (&laf, laf.getDefaultFont(), text, 90, 20);

        // The embedded face itself, under its own name, through JUCE's plain
        // look-and-feel: the pixels must match exactly.
        const auto embedded = renderText (nullptr, juce::Font (renamed->getGlyphSource()).withHeight (12.0f), text, 90, 20);

        // JUCE's regular-weight default face at the same height.
        const auto fallback = renderText (nullptr, juce::Font (12.0f), text, 90, 20);

        EXPECT_GT (countLitPixels (framework), 30);
        EXPECT_TRUE (samePixels (framework, embedded));
        EXPECT_FALSE (samePixels (framework, fallback));
    }

    // Fonts handed out by the look-and-feel carry their face into components
    // that draw with JUCE's plain look-and-feel too (a caption elsewhere in an
    // editor, say).
    TEST (FrameworkFontRendering, StandardFontKeepsItsFaceOutsideTheLookAndFeel)
    {
        mxq::LookAndFeelMX laf;
        auto* renamed = dynamic_cast<mxq::RenamedTypeface*> (laf.assets->standardTypeface.get());
        ASSERT_NE (renamed, nullptr);

        const juce::String text ("Master");
        const auto font = mxq::LookAndFeelMX::getDefaultFontWithExtraHeight (6.0f);
        const auto outside = renderText (nullptr, font, text, 90, 24);
        const auto embedded = renderText (nullptr, juce::Font (renamed->getGlyphSource()).withHeight (18.0f), text, 90, 24);

        EXPECT_TRUE (samePixels (outside, embedded));
    }
}
