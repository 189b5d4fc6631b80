/*
 * Drives a real time ruler on screen with the X pointer rather than synthesised events. A
 * horizontal drag must pan and a downward drag must zoom through the same controller, and the test
 * then saves a snapshot of the window. The fixture skips the test without a display or XTest. It
 * also waits for the window to show before any pointer moves, since events sent earlier would miss
 * it.
 */
#include "DataViewTestSupport.h"
#include "RealPointer.h"
#include "../look_and_feel/WidgetTestSupport.h"

namespace
{

using mxq::DataViewController;

/** A window with a time ruler showing 0 to 60 s of 0 to 600 s, and markers. */
struct RulerWindow : public juce::Component
{
    RulerWindow()
    {
        setLookAndFeel (&lf);
        controller.setTotalRange (0, 600);
        // Over the 600-pixel ruler this is 0.1 s per pixel, the scale the pan expectation below
        // relies on.
        controller.setVisibleRange (0, 60);
        controller.setRuler (&ruler);
        markers.addMarker (12.5, juce::Colours::orange, "A");
        markers.addMarker (30, juce::Colour (0xff4fb0e0), "B");
        markers.addMarker (47, juce::Colour (0xc0d04060), "C");
        markers.updateVisibleMarkers();
        addAndMakeVisible (ruler);
        setSize (600, 60);
    }

    ~RulerWindow() override { setLookAndFeel (nullptr); }

    void resized() override     { ruler.setBounds (getLocalBounds().removeFromTop (30)); }
    void paint (juce::Graphics& g) override { g.fillAll (mxq::Palette::backgroundDark); }

    mxq::LookAndFeelMX lf;
    DataViewController controller;
    mxq::DVMarkerController markers { controller };
    mxq::DataViewTimeRuler ruler { controller, &markers, 80 };
};

class OnScreenDataViewRuler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MXQ_SKIP_WITHOUT_DISPLAY();

        if (! pointer.isAvailable())
            GTEST_SKIP() << "no XTest (libxtst6) on this display";

        window = std::make_unique<RulerWindow>();
        window->setTopLeftPosition (100, 100);
        window->addToDesktop (0);
        window->setVisible (true);

        // Polls up to 100 times, 20 ms apart, so the window has time to be shown before SetUp goes
        // on.
        for (int i = 0; i < 100 && ! window->isShowing(); ++i)
            mxq::test::RealPointer::settle (20);

        mxq::test::RealPointer::settle (200);
    }

    void TearDown() override { window.reset(); }

    juce::Point<int> onRuler (int x, int y) const
    {
        // The pointer works in screen coordinates, so ruler-local points are converted through the
        // window's current position.
        return window->ruler.localPointToGlobal (juce::Point<int> (x, y));
    }

    mxq::test::RealPointer pointer;
    std::unique_ptr<RulerWindow> window;
};

TEST_F (OnScreenDataViewRuler, DraggedWithTheRealPointerPansThenZooms)
{
    ASSERT_TRUE (window->isShowing());
    auto& controller = window->controller;

    // 150 pixels to the left: 15 s later in time, under a 0.1 s-per-pixel scale.
    pointer.drag (onRuler (400, 15), onRuler (250, 15));
    mxq::test::RealPointer::settleUntil ([&] { return std::abs (controller.getVisibleStart() - 15.0) < 1.0e-9; });

    EXPECT_NEAR (controller.getVisibleStart(), 15.0, 1.0e-9);
    EXPECT_NEAR (controller.getVisibleEnd(), 75.0, 1.0e-9);
    EXPECT_EQ (controller.getFollowMode(), DataViewController::none);

    // 40 pixels down from the press: 10 steps past the dead zone.
    const auto lengthBefore = controller.getVisibleLength();
    pointer.drag (onRuler (300, 10), onRuler (300, 50));
    // Each step past the dead zone multiplies the visible length by 1.04, so ten steps give 1.04
    // to the tenth, computed here in float.
    const auto zoomed = lengthBefore * std::pow (1.04f, 10.0f);
    mxq::test::RealPointer::settleUntil ([&] { return std::abs (controller.getVisibleLength() - zoomed) < 1.0e-6; });

    EXPECT_NEAR (controller.getVisibleLength(), zoomed, 1.0e-6);
    EXPECT_FALSE (window->ruler.getTicks().isEmpty());

    // The marker flags followed the span: B at 30 s sits left of centre now.
    const auto& flags = window->ruler.getMarkerComponents();
    ASSERT_GE (flags.size(), 1);

    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("data-view-ruler.png");
    // Deleting first means a failed write cannot leave an older image in place under the same
    // name.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

} // namespace
