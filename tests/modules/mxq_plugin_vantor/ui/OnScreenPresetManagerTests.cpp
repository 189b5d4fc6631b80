/*
 * Drives the preset manager with real mouse events. Each test shows the fixture's editor in a
 * focused window, moves and clicks the pointer with xdotool, then pumps messages until the effect
 * appears. Menus are shown for real here, so the right-click test detects them by counting desktop
 * windows that are not the editor. Tests skip when no display is available.
 */
#include "PresetManagerFixture.h"

#include <RealKeyboard.h>
#include <VirtualDisplay.h>

using namespace mxq;
using namespace mxq::test;

// Real clicks through the X server (xdotool) on the manager in a real
// window; CTest runs them under a virtual display.

namespace
{

//==============================================================================
class OnScreenPresetManager : public PresetManagerTest
{
public:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so nothing is built when there is no display.
        ZOLI_SKIP_WITHOUT_DISPLAY();
        // This must be cleared before PresetManagerTest::SetUp runs, because makeManager reads it
        // to decide whether to catch menus.
        catchMenus = false;
        PresetManagerTest::SetUp();

        // This gives the window a fixed on-screen position, so the screen coordinates computed by
        // clickRow land inside it.
        editor->setTopLeftPosition (40, 40);
        ASSERT_TRUE (zoli_test::showFocusedWindow (*editor)) << "the editor's window never took the focus";
    }

    void TearDown() override
    {
        // Menus left open by a failing test are closed, and pending messages are handled, before
        // the manager and editor are destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        zoli_test::dispatchPendingMessages();
        PresetManagerTest::TearDown();
    }

    void buildLibrary() override
    {
        // The two presets have distinct gains, so the gain read back after loading shows which one
        // loaded.
        write ("A.preset", presetText (0.1f, "zoli-test", "A"));
        write ("B.preset", presetText (0.7f, "zoli-test", "B"));
    }

    /** Clicks with a real mouse at the centre of a list row. */
    ::testing::AssertionResult clickRow (int row, int button, int clicks)
    {
        // The click goes to the row's centre. For example, with the list's top at y 100 and rows
        // 22 high, row 1 is clicked at 100 + 22 + 11 = 133.
        const auto area = list().listBox.getScreenBounds();
        const auto x = area.getX() + area.getWidth() / 2;
        const auto y = area.getY() + row * list().listBox.getRowHeight() + list().listBox.getRowHeight() / 2;

        juce::ChildProcess xdotool;

        // Button numbers follow X: 1 is left and 3 is right. With clicks set to 2, the 60 ms delay
        // between clicks makes them arrive as a double-click.
        if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (x), juce::String (y),
                                                 "click", "--repeat", juce::String (clicks), "--delay", "60",
                                                 juce::String (button) }))
            return ::testing::AssertionFailure() << "xdotool not found (Debian package xdotool)";

        // Reading all of the output waits for xdotool to finish, so the exit code checked next is
        // final.
        const auto output = xdotool.readAllProcessOutput();

        if (xdotool.getExitCode() != 0)
            return ::testing::AssertionFailure() << "xdotool: " << output;

        return ::testing::AssertionSuccess();
    }

    /** Windows other than the editor's: the menu's. */
    static int countMenuWindows()
    {
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i))
                if (dynamic_cast<juce::AudioProcessorEditor*> (c) == nullptr)
                    ++count;

        return count;
    }
};

// Row 1 is B.preset, since the list shows A.preset then B.preset. Its gain of 0.7 confirms which
// file was loaded.
TEST_F (OnScreenPresetManager, ARealDoubleClickOnARowLoadsItsPreset)
{
    ASSERT_TRUE (clickRow (1, 1, 2));

    EXPECT_TRUE (zoli_test::pumpMessagesUntil ([this] { return target->getCurrentFile() != nullptr; }))
        << "the double-click never loaded anything";
    ASSERT_NE (target->getCurrentFile(), nullptr);
    EXPECT_EQ (target->getCurrentFile()->getName(), "B.preset");
    EXPECT_FLOAT_EQ (processor->getGain(), 0.7f);
}

TEST_F (OnScreenPresetManager, ARealRightClickOnARowOpensItsMenu)
{
    // The count must start at zero, so a later count above zero shows that this click opened the
    // menu.
    ASSERT_EQ (countMenuWindows(), 0);
    ASSERT_TRUE (clickRow (0, 3, 1));

    EXPECT_TRUE (zoli_test::pumpMessagesUntil ([] { return countMenuWindows() > 0; }))
        << "no menu window appeared";
    EXPECT_TRUE (list().listBox.isRowSelected (0));
    // dismissAllActiveMenus returns true only when a menu was open. This both checks that a menu
    // existed and closes it.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

} // namespace
