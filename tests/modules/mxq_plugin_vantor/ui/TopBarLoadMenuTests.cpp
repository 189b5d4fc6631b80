/*
 * Tests the load menu the top bar builds from a library. entriesOf lists one level of a PopupMenu
 * and allItems walks every sub-menu depth first, collecting item ids with their text. The fixture
 * swaps in a two-folder library, and the tests check preset numbering from 10, the command items
 * the flags add, how handleMenuResult acts on each id, rebuilding after refresh or save, and the
 * preset manager window.
 */
#include "TopBarTestSupport.h"

namespace
{
    using namespace mxq::test;

    // One flattened menu item: its text, id, and whether it is enabled, a separator or a sub-menu.
    struct MenuEntry
    {
        juce::String text;
        int id;
        bool enabled, separator, subMenu;
    };

    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        // False keeps the iterator on this level; allItems passes true to go into sub-menus.
        juce::PopupMenu::MenuItemIterator it (menu, false);

        while (it.next())
        {
            const auto& item = it.getItem();
            entries.push_back ({ item.text, item.itemID, item.isEnabled, item.isSeparator, item.subMenu != nullptr });
        }

        return entries;
    }

    /** Every item id in the menu and its sub-menus, with its text, depth first. */
    juce::StringArray allItems (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        juce::PopupMenu::MenuItemIterator it (menu, true);

        while (it.next())
            if (it.getItem().itemID != 0)
                items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text);

        return items;
    }

    /** A library with top-level folders A and B: A/C/p1, A/p2, B/p3, and an empty A/E. */
    class LoadMenuTest : public HeaderTest
    {
    public:
        void SetUp() override
        {
            HeaderTest::SetUp();
            // The old target is dropped before the library it was built on is released and
            // replaced.
            target.reset();

            const auto a = temp.makeFolder ("menu/A");
            const auto b = temp.makeFolder ("menu/B");
            temp.write ("menu/A/C/p1.preset", presetText (0.1f, "zoli-test", "p1"));
            temp.write ("menu/A/p2.preset", presetText (0.2f, "zoli-test", "p2"));
            temp.write ("menu/B/p3.preset", presetText (0.3f, "zoli-test", "p3"));
            // A non-preset file must not get a menu id, so only three presets are numbered.
            temp.write ("menu/B/notes.txt", "not a preset");
            // An empty folder still shows, but disabled.
            temp.makeFolder ("menu/A/E");

            library->releaseTopLevelFolders();
            library = mxq::LibrarySuperRoot::build ({ a, b });
            target = std::make_unique<TestPresetTarget> (*processor, library, targets, router);
        }
    };

    TEST_F (LoadMenuTest, PresetsAreNumberedDepthFirstFromTen)
    {
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 0, editor.get());

        // Depth first puts p1 in sub-folder A/C ahead of A's own p2, so the ids run 10 p1, 11 p2,
        // 12 p3.
        EXPECT_EQ (allItems (menu.getMenu()), (juce::StringArray { "10 p1", "11 p2", "12 p3" }));
        ASSERT_EQ (menu.getPresetFiles().size(), 3);
        EXPECT_EQ (menu.getPresetFiles()[0]->getDisplayName(), "p1");
        EXPECT_EQ (menu.getPresetFiles()[2]->getDisplayName(), "p3");

        // With no flags the menu starts with the folders: A, B.
        const auto top = entriesOf (menu.getMenu());
        ASSERT_EQ (top.size(), 2u);
        EXPECT_EQ (top[0].text, "A");
        EXPECT_TRUE (top[0].subMenu);
    }

    TEST_F (LoadMenuTest, FixedItemsComeFirstAndEmptyFoldersAreDisabled)
    {
        // With flags 7, three command items and a separator come before the folders.
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 7, editor.get());
        const auto top = entriesOf (menu.getMenu());

        ASSERT_GE (top.size(), 6u);
        EXPECT_EQ (top[0].text, "Save...");    EXPECT_EQ (top[0].id, 1);
        EXPECT_EQ (top[1].text, "Manage...");  EXPECT_EQ (top[1].id, 4);
        EXPECT_EQ (top[2].text, "Refresh");    EXPECT_EQ (top[2].id, 2);
        EXPECT_TRUE (top[3].separator);
        EXPECT_EQ (top[4].text, "A");

        juce::PopupMenu::MenuItemIterator it (menu.getMenu());

        // Five steps reach the fifth top-level item, folder A.
        for (int i = 0; i < 5; ++i)
            it.next();

        const auto inA = entriesOf (*it.getItem().subMenu);
        ASSERT_EQ (inA.size(), 3u);
        EXPECT_EQ (inA[0].text, "C");  EXPECT_TRUE (inA[0].enabled);
        EXPECT_EQ (inA[1].text, "E");  EXPECT_FALSE (inA[1].enabled);
        // Inside A, sub-folders come before presets, and p2 keeps its id 11 from the menu-wide
        // numbering.
        EXPECT_EQ (inA[2].text, "p2"); EXPECT_EQ (inA[2].id, 11);
    }

    TEST_F (LoadMenuTest, ChoicesLoadLogRefreshAndOpen)
    {
        ScopedLogService log;
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 7, editor.get());

        // Id 11 is index 1 past the base of 10, so p2 loads with its gain of 0.2 and its name.
        menu.handleMenuResult (11, menu.getPresetFiles());
        EXPECT_NEAR (processor->getGain(), 0.2f, 1.0e-6f);
        EXPECT_EQ (target->getCurrentMetadata().getName(), "p2");

        // Save logs an error, 99 matches no preset and logs another, and 0, a dismissed menu, logs
        // nothing; hence exactly two entries.
        menu.handleMenuResult (1, menu.getPresetFiles());
        menu.handleMenuResult (99, menu.getPresetFiles());
        menu.handleMenuResult (0, menu.getPresetFiles());

        const auto entries = log.entriesAt ("ERROR");
        ASSERT_EQ (entries.size(), 2u);
        EXPECT_EQ (entries[0].sourceFile, "mxq_plugin_vantor/ui/top_bar_load_menu");
        EXPECT_EQ (entries[0].sourceLine, 71);
        EXPECT_EQ (entries[0].message, "Saving from this menu not implemented!");
        EXPECT_EQ (entries[1].sourceLine, 82);
        EXPECT_EQ (entries[1].message, "Error loading (No preset(s)).");
    }

    TEST_F (LoadMenuTest, RefreshBroadcastsAndRebuilds)
    {
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 7, editor.get());
        temp.write ("menu/B/p4.preset", presetText (0.4f, "zoli-test", "p4"));

        // Refresh posts the refresh message and rebuilds the list, which picks up the p4 written
        // after the menu was made.
        menu.handleMenuResult (2, menu.getPresetFiles());

        EXPECT_EQ (messages->received, juce::StringArray ("msg/refresh_presets"));
        EXPECT_EQ (menu.getPresetFiles().size(), 4);
    }

    TEST_F (LoadMenuTest, AChoiceIsTakenAgainstThePresetsAsTheyWereWhenTheMenuOpened)
    {
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 0, editor.get());
        // auto makes a copy of the list, so the rebuild below does not change it.
        const auto whenShown = menu.getPresetFiles();

        // A preset saved while the menu is open lands before p3 and shifts the ids.
        temp.write ("menu/A/p2b.preset", presetText (0.25f, "zoli-test", "p2b"));
        menu.rebuildMenu();
        ASSERT_EQ (menu.getPresetFiles()[2]->getDisplayName(), "p2b");

        // Id 12 read against the list from before the rebuild still means p3, gain 0.3.
        menu.handleMenuResult (12, whenShown);
        EXPECT_NEAR (processor->getGain(), 0.3f, 1.0e-6f);
    }

    TEST_F (LoadMenuTest, ASuccessfulSaveRebuildsTheMenu)
    {
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 0, editor.get());
        // The save goes through the target, not the menu, yet the menu lists four presets
        // afterwards.
        ASSERT_TRUE (target->savePreset (library->getFirstFolder()->getChild ("saved")).wasOk());
        EXPECT_EQ (menu.getPresetFiles().size(), 4);
    }

    TEST_F (LoadMenuTest, ThePresetManagerOpensOnceOverTheEditor)
    {
        juce::Component anchor;
        editor->addAndMakeVisible (anchor);
        // The anchor sits inside the editor, and the manager window is placed over that editor, 10
        // pixels in on each side.
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 7, &anchor);

        menu.handleMenuResult (4, menu.getPresetFiles());
        auto* window = menu.getManagerWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getParentComponent(), editor.get());
        EXPECT_EQ (window->getWindowTitle(), "Preset Manager");
        EXPECT_EQ (window->getBounds(), editor->getLocalBounds().reduced (10));
        EXPECT_TRUE (window->isVisible());
        ASSERT_NE (dynamic_cast<mxq::ConfigurationManagerView*> (window->content), nullptr);

        // Closed, then asked for again: the same window comes back.
        window->setVisible (false);
        // Opening again reuses the hidden window and shows it.
        menu.openPresetManager();
        EXPECT_EQ (menu.getManagerWindow(), window);
        EXPECT_TRUE (window->isVisible());
        editor->removeChildComponent (&anchor);
    }

    TEST_F (LoadMenuTest, WithoutAnEditorNoManagerIsMade)
    {
        juce::Component loose;
        // A component with no editor above it leaves the manager unmade.
        mxq::TopBarLoadMenu menu (*target, proxy.get(), 7, &loose);
        menu.openPresetManager();
        EXPECT_EQ (menu.getManagerWindow(), nullptr);
    }
}
