#include "TopBarTestEditor.h"

namespace
{
    using namespace mxq::test;

    /** Pixels of the area whose colour is this one, give or take a step. */
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (std::abs (pixel.getRed() - colour.getRed()) <= 1
                     && std::abs (pixel.getGreen() - colour.getGreen()) <= 1
                     && std::abs (pixel.getBlue() - colour.getBlue()) <= 1)
                    ++count;
            }
        }

        return count;
    }

    TEST_F (SampleLibraryTest, TheHeaderBarShowsTheLoadedPresetInTheRestingColourOnceTheFlashIsOver)
    {
        auto editor = makeEditor();
        auto& bar = editor->bar;

        // Chosen from the load menu: the sub-folder's second preset.
        const auto& presets = bar.getLoadMenu().getPresetFiles();
        int index = 0;

        while (index < presets.size() && presets[index]->getDisplayName() != "Warm Room")
            ++index;

        ASSERT_LT (index, presets.size());
        bar.getLoadMenu().handleMenuResult (10 + index, presets);

        auto& display = bar.getPresetNameDisplay();
        ASSERT_EQ (display.getText(), "Warm Room");
        ASSERT_TRUE (display.isFlashing());
        ASSERT_TRUE (pumpMessagesUntil ([&display] { return ! display.isFlashing(); }));

        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 2.0f);
        const auto nameArea = display.getBoundsInParent() * 2;

        // The name is drawn in the usual text colour, and nothing is left of the flash.
        EXPECT_GT (countPixels (image, nameArea, mxq::Palette::text), 20);
        EXPECT_EQ (countPixels (image, nameArea, mxq::Palette::textBright), 0);

        // For people to look at, twice the size.
        const auto file = pictureFile ("top-bar.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
