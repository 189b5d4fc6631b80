/*
 * Checks the asset bundle shared through juce::SharedResourcePointer: one object while any holder
 * lives, a fresh decode once the last holder goes, and the images and typefaces it decodes. The
 * reference-count checks rely on each test starting with no holder alive, and the image tests run
 * one parametrised body over a table of SharedAssets members.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    using AssetsPointer = juce::SharedResourcePointer<mxq::SharedAssets>;

    // No other test keeps the assets alive between tests.
    TEST (SharedAssets, OneObjectWhileSeveralHoldersExist)
    {
        AssetsPointer first;
        AssetsPointer second;

        // Both holders must see the same address, and a count of two shows each one registered.
        EXPECT_EQ (&first.get(), &second.get());
        EXPECT_EQ (first.getReferenceCount(), 2);
    }

    TEST (SharedAssets, IsDecodedAgainAfterTheLastHolderGoes)
    {
        juce::Typeface::Ptr oldFont;
        juce::Image oldBanner;

        {
            AssetsPointer holder;
            // These copies keep the first decode's typeface and image data alive after the holders
            // go, so a later decode cannot reuse their addresses and the inequalities below pass
            // only if the assets were decoded anew.
            oldFont = holder->fontAwesome;
            oldBanner = holder->bannerImage;

            {
                AssetsPointer another;
                EXPECT_EQ (another->fontAwesome, oldFont);     // decoded once
            }

            // Once the inner holder leaves its scope only the outer one remains.
            EXPECT_EQ (holder.getReferenceCount(), 1);
        }

        AssetsPointer fresh;
        EXPECT_EQ (fresh.getReferenceCount(), 1);
        ASSERT_NE (fresh->fontAwesome, nullptr);
        EXPECT_NE (fresh->fontAwesome, oldFont);
        EXPECT_NE (fresh->bannerImage, oldBanner);
    }

    //==============================================================================
    struct ImageRow
    {
        const char* name;
        // A pointer to the SharedAssets image member, so the same test body checks each row's
        // image.
        juce::Image mxq::SharedAssets::* member;
        int width, height;
    };

    class SharedAssetsImage : public ::testing::TestWithParam<ImageRow> {};

    TEST_P (SharedAssetsImage, DecodesAtItsSize)
    {
        AssetsPointer assets;
        const auto& image = assets.get().*(GetParam().member);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), GetParam().width);
        EXPECT_EQ (image.getHeight(), GetParam().height);
        EXPECT_TRUE (image.hasAlphaChannel());

        // Drawn pixels, not an empty canvas.
        int opaque = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                opaque += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

        // More than two rows' worth of pixels with alpha above 128: over 1300 for the 650-wide
        // banner, over 1026 for the panel.
        EXPECT_GT (opaque, image.getWidth() * 2);
    }

    INSTANTIATE_TEST_SUITE_P (SharedAssets, SharedAssetsImage, ::testing::Values (
        ImageRow { "banner", &mxq::SharedAssets::bannerImage, 650, 70 },
        ImageRow { "panel",  &mxq::SharedAssets::panelImage,  513, 150 }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    bool hasOutline (juce::Typeface& typeface, juce::juce_wchar character)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // The character must map to exactly one glyph and that glyph must have a non-empty path,
        // so a typeface lacking the character fails.
        typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

        juce::Path outline;
        return glyphs.size() == 1 && typeface.getOutlineForGlyph (glyphs[0], outline) && ! outline.isEmpty();
    }

    TEST (SharedAssets, LoadsTheIconFonts)
    {
        AssetsPointer assets;

        ASSERT_NE (assets->fontAwesome, nullptr);
        EXPECT_EQ (assets->fontAwesome->getName(), "FontAwesome");
        EXPECT_TRUE (hasOutline (*assets->fontAwesome, 0xf0c8));    // square
        EXPECT_TRUE (hasOutline (*assets->fontAwesome, 0xf001));    // music

        ASSERT_NE (assets->entypo, nullptr);
        EXPECT_EQ (assets->entypo->getName(), "fontello");
    }

    // The stand-in for "Segoe UI" is a bold face of its own, not JUCE's fallback.
    TEST (SharedAssets, LoadsTheStandardBoldFaceUnderTheStandardName)
    {
        AssetsPointer assets;

        ASSERT_NE (assets->standardTypeface, nullptr);
        EXPECT_EQ (assets->standardTypeface->getName(), "Segoe UI");
        EXPECT_EQ (assets->standardTypeface->getStyle(), "Bold");

        // The standard typeface must be the renamed wrapper: it reports "Segoe UI" Bold while its
        // glyphs come from an Open Sans Bold face.
        auto* renamed = dynamic_cast<mxq::RenamedTypeface*> (assets->standardTypeface.get());
        ASSERT_NE (renamed, nullptr);
        EXPECT_EQ (renamed->getGlyphSource()->getName(), "Open Sans");
        EXPECT_EQ (renamed->getGlyphSource()->getStyle(), "Bold");
        EXPECT_TRUE (hasOutline (*assets->standardTypeface, 'A'));
        EXPECT_GT (assets->standardTypeface->getStringWidth ("Noise Level"), 0.0f);
    }
}
