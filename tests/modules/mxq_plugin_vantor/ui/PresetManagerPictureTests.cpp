#include "PresetManagerFixture.h"

using namespace mxq;
using namespace mxq::test;

// The manager as the load menu shows it, in a window holder over the editor,
// written to preset-manager.png next to the test program for people to look at.

namespace
{

class PresetManagerPicture : public PresetManagerTest
{
public:
    void buildLibrary() override
    {
        for (auto name : { "Default", "Gentle Hiss", "Loud Pink", "Tape Floor" })
            write (juce::String (name) + ".preset", presetText (0.5f, "zoli-test", name));

        write ("Mixing/Under Vocals.preset", presetText (0.2f, "zoli-test"));
        write ("Mixing/Drum Bus/Glue.preset", presetText (0.3f, "zoli-test"));
        makeFolder ("Mixing/Masters");
        makeFolder ("Sound Design");
    }
};

TEST_F (PresetManagerPicture, TheManagerInItsWindowHolder)
{
    editor->removeChildComponent (manager.get());

    BasicWindowHolder holder;
    holder.content = manager.get();
    holder.addAndMakeVisible (*manager);
    holder.setWindowTitle ("Preset Manager");
    holder.border = 10;
    holder.fitToParent = true;
    editor->addAndMakeVisible (holder);

    EXPECT_EQ (manager->getBounds(), holder.getContentBounds());

    list().setFolder (at ("Mixing/Drum Bus"));
    list().setFolder (user);
    list().listBox.selectRow (1);

    // The tree lays out its rows on the message loop.
    zoli_test::dispatchPendingMessages();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());

    // The selected row's gradient starts in the selection colour at its top.
    const auto row = list().listBox.getRowPosition (1, false);
    const auto rowTop = list().listBox.localPointToGlobal (row.getPosition());
    const auto inEditor = editor->getLocalPoint (nullptr, rowTop) + juce::Point<int> (row.getWidth() / 2, 0);
    // (Pixel centres sit half a pixel into the gradient.)
    const auto top = image.getPixelAt (inEditor.x, inEditor.y);
    EXPECT_NEAR (top.getRed(), Palette::selection.getRed(), 2);
    EXPECT_NEAR (top.getGreen(), Palette::selection.getGreen(), 2);
    EXPECT_NEAR (top.getBlue(), Palette::selection.getBlue(), 2);

    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("preset-manager.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));

    editor->removeChildComponent (&holder);
    holder.content = nullptr;
}

} // namespace
