/*
 * Builds a TopBar on the fixture's preset target, editor and router proxy, with a recording opener
 * standing in for the desktop. The menu's items depend on the modifier keys and on which messages
 * some handler on the router answers. Performing an item either broadcasts a message that the
 * recorder sees or records a web or reveal request. Further tests check the bounds of the four
 * children at two widths, the preset name's flash, following the parent's width, the captions, and
 * the save window being destroyed along with the bar.
 */
#include "TopBarTestSupport.h"

namespace
{
    using namespace mxq::test;

    // Flattens only the menu's top level into "text id" strings, with "-" for each separator; the
    // false argument keeps the iterator out of submenus.
    juce::StringArray textsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        juce::PopupMenu::MenuItemIterator it (menu, false);

        while (it.next())
            texts.add (it.getItem().isSeparator ? "-" : it.getItem().text + " " + juce::String (it.getItem().itemID));

        return texts;
    }

    class TopBarTest : public HeaderTest
    {
    public:
        std::unique_ptr<mxq::TopBar> makeBar()
        {
            // Both Manual and Support open this URL, as EachChoiceDoesItsThing expects.
            auto bar = std::make_unique<mxq::TopBar> (*target, *editor, *proxy, juce::URL ("https://havrelaudio.com"));
            // Set after construction, so every web and reveal request lands in opener.opened
            // instead of reaching the desktop.
            bar->opener = &opener;
            return bar;
        }

        HeaderRecordingOpener opener;
    };

    TEST_F (TopBarTest, TheMenuOffersWhatTheApplicationHandles)
    {
        auto bar = makeBar();
        // With no modifiers only items 2 and 7 appear; holding alt adds a separator and the two
        // folder items, 12 and 13.
        EXPECT_EQ (textsOf (bar->createMenu ({})), (juce::StringArray { "Manual 2", "-", "Support 7" }));
        EXPECT_EQ (textsOf (bar->createMenu (juce::ModifierKeys (juce::ModifierKeys::altModifier))),
                   (juce::StringArray { "Manual 2", "-", "Support 7", "-",
                                        "Factory Settings Folder... 12", "User Settings Folder... 13" }));

        // Once some handler answers these three messages, About 1, Tour 4 and Settings 6 join the
        // menu around Manual. The handler lives until the end of the test.
        mxq::AutoMessageHandler<mxq::MessageRouter> application (router);
        application.addCallback ("about", router.getMessageId ("msg/show_about"), {});
        application.addCallback ("tour", router.getMessageId ("msg/play_tour"), {});
        application.addCallback ("settings", router.getMessageId ("msg/show_settings"), {});

        EXPECT_EQ (textsOf (bar->createMenu ({})),
                   (juce::StringArray { "About 1", "Tour 4", "Manual 2", "Settings 6", "-", "Support 7" }));
    }

    TEST_F (TopBarTest, EachChoiceDoesItsThing)
    {
        auto bar = makeBar();

        // Id 0 must do nothing; 2 and 7 each open the same URL once, and 12 and 13 reveal the two
        // folders in that order.
        for (auto id : { 1, 4, 6, 2, 7, 12, 13, 0 })
            bar->performMenuItem (id);

        // The three messages are broadcast even though no handler answers them here, unlike in the
        // menu test.
        EXPECT_EQ (messages->received, (juce::StringArray { "msg/show_about", "msg/play_tour", "msg/show_settings" }));
        EXPECT_EQ (opener.opened, (juce::StringArray { "web https://havrelaudio.com", "web https://havrelaudio.com",
                                                       "reveal " + mxq::getFactorySettingsFolder().getFullPathName(),
                                                       "reveal " + mxq::getUserSettingsFolder().getFullPathName() }));
        // Revealing the user settings folder leaves it existing as a directory.
        EXPECT_TRUE (mxq::getUserSettingsFolder().isDirectory());
    }

    struct LayoutRow
    {
        int width;
        std::vector<juce::Rectangle<int>> bounds;
    };

    class TopBarLayout : public TopBarTest, public ::testing::WithParamInterface<LayoutRow> {};

    TEST_P (TopBarLayout, ColumnsEndInFourPixelGapsAndColumnOneTakesTheRest)
    {
        auto bar = makeBar();
        bar->setBounds (0, 0, GetParam().width, 24);

        for (int pass = 0; pass < 2; ++pass)   // a second layout at the same size changes nothing
        {
            bar->resized();
            ASSERT_EQ (bar->getNumChildren(), 4);

            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (bar->getChild (i)->getBounds(), GetParam().bounds[(size_t) i]) << "child " << i << " pass " << pass;
        }
    }

    // At 280: 2 + 52 + 4 = 58, the last column ends at 278 and the third starts at 226 − 4 − 52 =
    // 170, so column one spans 58 to 166, a width of 108. At 100 the right columns shift to −10
    // and 46, and column one's width is expected to be 0.
    INSTANTIATE_TEST_SUITE_P (Widths, TopBarLayout, ::testing::Values (
        LayoutRow { 280, { { 2, 2, 52, 20 }, { 58, 2, 108, 20 }, { 170, 2, 52, 20 }, { 226, 2, 52, 20 } } },
        LayoutRow { 100, { { 2, 2, 52, 20 }, { 58, 2, 0, 20 }, { -10, 2, 52, 20 }, { 46, 2, 52, 20 } } }));

    TEST_F (TopBarTest, APresetNameStartsTheFlashOnlyWhenItChanges)
    {
        auto bar = makeBar();
        auto& display = bar->getPresetNameDisplay();
        EXPECT_EQ (display.getText(), "Untitled");

        display.setText ("Other");
        EXPECT_TRUE (display.isFlashing());
        // A change of text restarts the flash at level 1.4.
        EXPECT_FLOAT_EQ (display.getFlashLevel(), 1.4f);

        // Once the flash has faded a little, the same text again does not
        // start it anew; another text does.
        ASSERT_TRUE (mxq::test::pumpMessagesUntil ([&] { return display.getFlashLevel() < 1.4f; }));
        const auto faded = display.getFlashLevel();
        display.setText ("Other");
        EXPECT_FLOAT_EQ (display.getFlashLevel(), faded);
        display.setText ("Third");
        EXPECT_FLOAT_EQ (display.getFlashLevel(), 1.4f);

        // Saving into the first folder under "Named" renames the display through the target.
        ASSERT_TRUE (target->savePreset (library->getFirstFolder()->getChild ("Named")).wasOk());
        EXPECT_EQ (display.getText(), "Named");
    }

    TEST_F (TopBarTest, FollowsItsParentsWidthOnly)
    {
        auto bar = makeBar();
        editor->addAndMakeVisible (*bar);
        bar->setBounds (5, 7, 100, 24);
        editor->setSize (320, 240);
        // Only the width follows the parent's 320; the position (5, 7) and the height of 24 are
        // kept.
        EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (5, 7, 320, 24));
    }

    TEST_F (TopBarTest, CaptionsAndTheMenuButton)
    {
        auto bar = makeBar();
        juce::StringArray captions;

        for (int i = 0; i < bar->getNumChildren(); ++i)
            if (auto* button = dynamic_cast<juce::Button*> (bar->getChild (i)))
                captions.add (button->getButtonText());

        // Only three of the four children are buttons; child 3 is the menu button.
        EXPECT_EQ (captions, (juce::StringArray { "LOAD", "SAVE", "MENU" }));
        EXPECT_EQ (bar->getChild (3)->getComponentID(), "top_bar_menu");
    }

    TEST_F (TopBarTest, DestructionTakesAnOpenSaveWindowWithIt)
    {
        auto bar = makeBar();
        bar->showSaveWindow();
        // A SafePointer clears itself when the window is deleted, so the test can observe the
        // deletion without holding a dangling pointer.
        juce::Component::SafePointer<mxq::PresetSaveWindow> window (bar->getSaveWindow());
        ASSERT_NE (window.getComponent(), nullptr);

        bar.reset();
        EXPECT_EQ (window.getComponent(), nullptr);
    }
}
