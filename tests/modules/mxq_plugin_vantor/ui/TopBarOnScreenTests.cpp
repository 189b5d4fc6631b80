#include "TopBarTestEditor.h"

#include <RealPointer.h>
#include <VirtualDisplay.h>

// The header bar in a real window, clicked with the X server's real pointer:
// the menus JUCE opens are windows of their own, which only a real pointer
// reaches the way a user's does. CTest runs these under a virtual display.

namespace
{
    using namespace mxq::test;

    /** The menu item with this text in any open menu window, or null. Menu
        items are private to JUCE; their accessibility title is their text. */
    juce::Component* findMenuItem (const juce::String& text, const juce::Component* except)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* window = desktop.getComponent (i);

            if (window == except || ! window->isShowing())
                continue;

            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler())
                    if (handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                        return item;
        }

        return nullptr;
    }

    int countMenuWindows (const juce::Component* except)
    {
        auto& desktop = juce::Desktop::getInstance();
        int count = 0;

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != except && window->isShowing())
                ++count;

        return count;
    }

    /** Copies a part of the screen into a PNG with ImageMagick's import,
        which reads the X server's own pixels: what a user would see. */
    bool captureScreen (juce::Rectangle<int> area, const juce::File& file)
    {
        file.deleteFile();

        juce::ChildProcess import;
        const auto crop = juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                        + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY());

        if (! import.start (juce::StringArray { "import", "-window", "root", "-crop", crop, "+repage",
                                                file.getFullPathName() }))
            return false;

        import.readAllProcessOutput();
        return import.getExitCode() == 0 && file.existsAsFile();
    }

    class OnScreenTopBar : public SampleLibraryTest
    {
    public:
        void SetUp() override
        {
            SampleLibraryTest::SetUp();
            ZOLI_SKIP_WITHOUT_DISPLAY();

            if (! pointer.isAvailable())
                GTEST_SKIP() << "no XTest (libxtst6) on this display";

            window = makeEditor();
            window->setTopLeftPosition (100, 100);
            window->addToDesktop (0);
            window->setVisible (true);
            ASSERT_TRUE (RealPointer::settleUntil ([this] { return window->isShowing(); }));
            RealPointer::settle (200);
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            RealPointer::settle (50);
            window.reset();
            SampleLibraryTest::TearDown();
        }

        /** Presses and releases at the middle of the component. */
        void clickOn (const juce::Component& component)
        {
            pointer.moveTo (component.getScreenBounds().getCentre());
            RealPointer::settle (100);
            pointer.press();
            RealPointer::settle (50);
            pointer.release();
        }

        juce::Component* waitForMenuItem (const juce::String& text)
        {
            juce::Component* item = nullptr;
            RealPointer::settleUntil ([&] { return (item = findMenuItem (text, window.get())) != nullptr; });
            return item;
        }

        RealPointer pointer;
        std::unique_ptr<TopBarTestEditor> window;
    };

    TEST_F (OnScreenTopBar, ClickingLoadOpensTheMenuAndClickingAPresetLoadsIt)
    {
        auto& bar = window->bar;
        auto* loadButton = dynamic_cast<juce::TextButton*> (bar.getChild (0));
        ASSERT_NE (loadButton, nullptr);
        ASSERT_EQ (loadButton->getButtonText(), "LOAD");

        const auto gainBefore = processor->getGain();
        const auto nameBefore = bar.getPresetNameDisplay().getText();
        ASSERT_NE (nameBefore, "Warm Room");

        clickOn (*loadButton);

        // The menu opens below the button with its commands and a sub-menu
        // per top-level folder.
        auto* factory = waitForMenuItem ("Factory");
        ASSERT_NE (factory, nullptr) << "no menu opened on the click";
        EXPECT_NE (findMenuItem ("Manage...", window.get()), nullptr);
        EXPECT_NE (findMenuItem ("User", window.get()), nullptr);
        EXPECT_EQ (processor->getGain(), gainBefore);

        // Resting on a folder opens its sub-menu, and on "Rooms" the next one.
        pointer.moveTo (factory->getScreenBounds().getCentre());
        auto* rooms = waitForMenuItem ("Rooms");
        ASSERT_NE (rooms, nullptr) << "the folder's sub-menu never opened";
        pointer.moveTo (rooms->getScreenBounds().getCentre());
        auto* warmRoom = waitForMenuItem ("Warm Room");
        ASSERT_NE (warmRoom, nullptr) << "the sub-folder's sub-menu never opened";
        EXPECT_EQ (countMenuWindows (window.get()), 3);

        // For people to look at: the editor with the three menus open.
        pointer.moveTo (warmRoom->getScreenBounds().getCentre());
        RealPointer::settle (300);
        auto shown = window->getScreenBounds();

        for (auto* item : { factory, rooms, warmRoom })
            shown = shown.getUnion (item->getTopLevelComponent()->getScreenBounds());

        EXPECT_TRUE (captureScreen (shown.expanded (10), pictureFile ("top-bar-load-menu.png")))
            << "ImageMagick's import could not capture the screen";

        clickOn (*warmRoom);

        ASSERT_TRUE (RealPointer::settleUntil ([this] { return std::abs (processor->getGain() - 0.65f) < 1.0e-6f; }))
            << "gain " << processor->getGain();
        EXPECT_EQ (target->getCurrentMetadata().getName(), "Warm Room");
        EXPECT_TRUE (RealPointer::settleUntil ([&bar] { return bar.getPresetNameDisplay().getText() == "Warm Room"; }))
            << bar.getPresetNameDisplay().getText();
        EXPECT_TRUE (RealPointer::settleUntil ([this] { return countMenuWindows (window.get()) == 0; }))
            << "the menus stayed open";
    }
}
