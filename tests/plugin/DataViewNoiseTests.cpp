// A complete data view plotting the plug-in's own noise output in a real
// window, dragged with the real pointer. The picture is kept in the build
// folder for people to look at.

#include "PluginProcessor.h"
#include "RealPointer.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Shared by the renderer and by NoiseChannel's conversion from seconds to samples: 96000 samples
// per channel.
constexpr double sampleRate = 48000.0;
constexpr double seconds = 2.0;

/** Two seconds of the plug-in's output for silent stereo input. */
std::array<std::vector<float>, 2> renderNoise()
{
    ZoliAudioProcessor processor;
    processor.enableAllBuses();
    processor.setPlayConfigDetails (2, 2, sampleRate, 512);
    processor.prepareToPlay (sampleRate, 512);

    auto* level = processor.parameters.getParameter ("noise_level");
    // Goes through the normalised 0..1 value, as a host would, to set a real level of 2.0.
    level->setValueNotifyingHost (level->convertTo0to1 (2.0f));

    std::array<std::vector<float>, 2> out;
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    // 96000 / 512 = 187.5, so 188 blocks run and 96256 samples are appended; the resize below
    // trims the extra 256.
    for (int done = 0; done < (int) (sampleRate * seconds); done += 512)
    {
        // Cleared every block, so the input is silence and the output is only the plug-in's noise.
        block.clear();
        processor.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), block.getReadPointer (ch), block.getReadPointer (ch) + 512);
    }

    processor.releaseResources();

    for (auto& channel : out)
        channel.resize ((size_t) (sampleRate * seconds));

    return out;
}

/** One channel of rendered samples, in seconds: the extremes of each column,
    or its RMS level as bars. */
struct NoiseChannel : public mxq::DataChannel
{
    // The samples are held by reference, so the vector must outlive the channel. peak is the
    // largest absolute sample, and 0 for an empty vector.
    NoiseChannel (const std::vector<float>& samplesToShow, juce::String nameToUse, juce::Colour colourToUse, bool asLevel)
        : samples (samplesToShow), name (std::move (nameToUse)), colour (colourToUse), level (asLevel)
    {
        for (auto s : samples)
            peak = std::max (peak, std::abs ((double) s));
    }

    void getData (std::vector<std::pair<float, float>>& data, double start, double step, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // Column i covers the times start + i·step to start + (i+1)·step, floored to sample
            // indices. The end is kept at least one past the start, so a column narrower than a
            // sample still reads one. For example, a step of 0.00001 s is 0.48 samples: column 0
            // gives from 0 and to max(1, 0) = 1.
            const auto from = (juce::int64) std::floor ((start + i * step) * sampleRate);
            const auto to = std::max (from + 1, (juce::int64) std::floor ((start + (i + 1) * step) * sampleRate));
            const auto a = juce::jlimit<juce::int64> (0, (juce::int64) samples.size(), from);
            const auto b = juce::jlimit<juce::int64> (0, (juce::int64) samples.size(), to);

            // After clamping to the sample range, a column lying wholly before the start or past
            // the end is empty; it still gets a (0, 0) entry, so there is always one entry per
            // column.
            if (a >= b)
            {
                data.emplace_back (0.0f, 0.0f);
                continue;
            }

            float low = samples[(size_t) a], high = low;
            double sumOfSquares = 0.0;

            for (auto n = a; n < b; ++n)
            {
                low = std::min (low, samples[(size_t) n]);
                high = std::max (high, samples[(size_t) n]);
                sumOfSquares += (double) samples[(size_t) n] * samples[(size_t) n];
            }

            // The level form returns (0, RMS) as a bar, and the extremes form returns (min, max).
            if (level)
                data.emplace_back (0.0f, (float) std::sqrt (sumOfSquares / (double) (b - a)));
            else
                data.emplace_back (low, high);
        }
    }

    bool prefersBars (double) override  { return level; }
    juce::Colour getColour() override   { return colour; }
    juce::String getName() override     { return name; }
    // RMS bars use a range of 0 to 0.6 × peak; extremes use ±1.1 × peak, leaving a margin above
    // and below.
    double getMaximum() override        { return level ? peak * 0.6 : peak * 1.1; }
    double getMinimum() override        { return level ? 0.0 : -peak * 1.1; }

    const std::vector<float>& samples;
    juce::String name;
    juce::Colour colour;
    bool level;
    double peak = 0.0;
};

/** The overview's miniature: the left channel's extremes across the whole strip. */
struct NoiseOverview : public mxq::DataViewOverview
{
    NoiseOverview (mxq::DataViewController& c, NoiseChannel& channelToShow)
        : DataViewOverview (c), channel (channelToShow) {}

    void paintContent (juce::Graphics& g) override
    {
        g.fillAll (mxq::Palette::backgroundDark);
        const auto width = getWidth();

        // A width of 0 would divide by zero in the step below.
        if (width <= 0)
            return;

        std::vector<std::pair<float, float>> columns;
        // One column per pixel across the whole width, in seconds.
        const auto start = pixelToTime (0), step = (pixelToTime (width) - start) / width;
        channel.getData (columns, start, step, width);

        const auto h = (float) getHeight();
        const auto peak = (float) channel.getMaximum();
        g.setColour (channel.getColour().withAlpha (0.6f));

        // Value v maps to y = h/2 · (1 − v/peak), which puts 0 in the middle; the line runs from
        // the column's high (second) down to its low (first). Because peak here is 1.1 × the
        // largest sample, the extremes stay just inside the strip.
        for (int x = 0; x < (int) columns.size(); ++x)
            g.drawVerticalLine (x, h * 0.5f * (1.0f - columns[(size_t) x].second / peak),
                                h * 0.5f * (1.0f - columns[(size_t) x].first / peak));
    }

    NoiseChannel& channel;
};

/** Ruler, two channels with their axes, markers, cursors and the overview. */
struct NoiseDataView : public juce::Component
{
    static constexpr int axisWidth = 64, rulerHeight = 30, overviewHeight = 28, nameStrip = 18;

    // The left channel shows extremes and the right shows RMS bars; the overview miniature follows
    // the left one.
    explicit NoiseDataView (const std::array<std::vector<float>, 2>& noise)
        : left (noise[0], "Left", juce::Colour (0xff4fb0e0), false),
          right (noise[1], "Right RMS", juce::Colour (0xffe0a040), true),
          overview (controller, left)
    {
        // Cleared again in the destructor, before the lf member is destroyed.
        setLookAndFeel (&lf);
        controller.setTotalRange (0, seconds);
        controller.setVisibleRange (0, seconds);
        // Zoom is held between 1 ms and 8 s, four times the total range.
        controller.setLengthLimits (0.001, seconds * 4);
        controller.setRuler (&ruler);

        markers.addMarker (0.5, juce::Colours::orange, "1");
        markers.addMarker (1.25, juce::Colour (0xffd04060), "2");
        // Called after the markers are added, so that both show.
        markers.updateVisibleMarkers();

        for (auto* view : { &leftView, &rightView })
        {
            // The cursors read the shared selection through lambdas each time they are asked, so
            // they follow it without being told.
            view->addCursor ([this] { return selection.getStart(); });
            view->addCursor ([this] { return selection.getEnd(); });
            addAndMakeVisible (*view);
        }

        addAndMakeVisible (leftAxis);
        addAndMakeVisible (rightAxis);
        addAndMakeVisible (ruler);
        addAndMakeVisible (overview);
        // The size is set last, when every child has been added, so the first resized() places
        // them all.
        setSize (800, 420);
    }

    ~NoiseDataView() override { setLookAndFeel (nullptr); }

    void resized() override
    {
        // At 800 × 420: the ruler takes the top 30 and the overview the bottom 28, both trimmed 64
        // on the left. The remaining 362 are split into rows of 181, each with a 64-wide axis and
        // a 736 × 163 view below an 18-pixel name strip.
        auto area = getLocalBounds();
        ruler.setBounds (area.removeFromTop (rulerHeight).withTrimmedLeft (axisWidth));
        overview.setBounds (area.removeFromBottom (overviewHeight).withTrimmedLeft (axisWidth));

        const auto rowHeight = area.getHeight() / 2;

        for (auto [view, axis] : { std::pair (&leftView, &leftAxis), std::pair (&rightView, &rightAxis) })
        {
            auto row = area.removeFromTop (rowHeight);
            auto axisArea = row.removeFromLeft (axisWidth);
            view->setBounds (row.withTrimmedTop (nameStrip));
            axis->setBounds (axisArea);
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (mxq::Palette::background); }

    mxq::LookAndFeelMX lf;
    // Members are built in declaration order. The controller comes before everything that takes
    // it, and left comes before the overview, which is built last.
    mxq::DataViewController controller;
    mxq::DataViewSelection selection { controller };
    mxq::DVMarkerController markers { controller };
    NoiseChannel left, right;
    mxq::DataViewTimeRuler ruler { controller, &markers, 90 };
    mxq::DataChannelView leftView { controller, &selection, &left };
    mxq::DataChannelView rightView { controller, &selection, &right };
    mxq::DataChannelVerticalAxis leftAxis { leftView, nameStrip };
    mxq::DataChannelVerticalAxis rightAxis { rightView, nameStrip };
    NoiseOverview overview;
};

TEST (DataViewNoise, TheRenderedNoiseIsNotSilent)
{
    const auto noise = renderNoise();

    for (auto& channel : noise)
    {
        // The size is asserted before the extremes are read.
        ASSERT_EQ (channel.size(), (size_t) (sampleRate * seconds));
        EXPECT_GT (*std::max_element (channel.begin(), channel.end()), 0.01f);
        EXPECT_LT (*std::min_element (channel.begin(), channel.end()), -0.01f);
    }
}

TEST (OnScreenDataViewNoise, DraggedWithTheRealPointerSelectsASpan)
{
    MXQ_SKIP_WITHOUT_DISPLAY();
    mxq::test::RealPointer pointer;

    if (! pointer.isAvailable())
        GTEST_SKIP() << "no XTest (libxtst6) on this display";

    const auto noise = renderNoise();
    NoiseDataView window (noise);
    window.setTopLeftPosition (60, 60);
    window.addToDesktop (0);
    window.setVisible (true);

    // Waits up to 100 × 20 ms for the window to show, then settles a further 300 before the
    // assertion.
    for (int i = 0; i < 100 && ! window.isShowing(); ++i)
        mxq::test::RealPointer::settle (20);

    mxq::test::RealPointer::settle (300);
    ASSERT_TRUE (window.isShowing());

    auto& view = window.leftView;
    // Left view x 200 to 420 at y 60, converted to screen coordinates because the real pointer
    // moves in global coordinates.
    const auto from = view.localPointToGlobal (juce::Point<int> (200, 60));
    const auto to = view.localPointToGlobal (juce::Point<int> (420, 60));
    pointer.drag (from, to);
    // Waits until the selection's end reaches pixel 420's time; the assertions that follow report
    // any failure.
    mxq::test::RealPointer::settleUntil ([&] {
        return window.selection.isActive() && std::abs (window.selection.getEnd() - view.timeAtPixel (420)) < 1.0e-9;
    });

    ASSERT_TRUE (window.selection.isActive());
    EXPECT_NEAR (window.selection.getStart(), view.timeAtPixel (200), 1.0e-9);
    EXPECT_NEAR (window.selection.getEnd(), view.timeAtPixel (420), 1.0e-9);
    // Dragging a selection leaves the follow mode at none.
    EXPECT_EQ (window.controller.getFollowMode(), mxq::DataViewController::none);

    for (auto* v : { &window.leftView, &window.rightView })
        for (auto* cursor : v->getCursors())
            EXPECT_TRUE (cursor->isVisible());

    // Column 300 lies inside the dragged span from 200 to 420.
    EXPECT_NE (view.getColumnValue (300), 0.0); // the line went through the column

    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
    // Four rows into the view, x 310 lies inside the selected span and x 100 outside it; the pixel
    // inside is expected to be brighter.
    const auto inBand = view.getBoundsInParent().getPosition() + juce::Point<int> (310, 4);
    const auto outside = view.getBoundsInParent().getPosition() + juce::Point<int> (100, 4);
    EXPECT_GT (image.getPixelAt (inBand.x, inBand.y).getBrightness(),
               image.getPixelAt (outside.x, outside.y).getBrightness());

    // Written beside the executable. The old file is deleted first, so a failed write leaves no
    // stale picture behind.
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("data-view-noise.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// Without a display, the OnScreen test runs again under a virtual one.
TEST (DataViewNoiseDisplay, WindowTestsPassUnderAVirtualDisplay)
{
    if (mxq::test::haveDisplay())
        GTEST_SKIP() << "a display is set: the OnScreen tests ran directly";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    juce::ChildProcess child;
    // Runs this same executable again through the ZOLI_WITH_XVFB wrapper, on a 1280×1024×24
    // screen, filtered to the OnScreen tests.
    ASSERT_TRUE (child.start (juce::StringArray { ZOLI_WITH_XVFB, "1280x1024x24", self, "--gtest_filter=*OnScreen*" }));

    const auto output = child.readAllProcessOutput();
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ]")) << output;
    // With no SKIPPED line, the OnScreen tests really ran, pointer included, rather than skipping
    // themselves.
    EXPECT_FALSE (output.contains ("[  SKIPPED ]")) << output;
    EXPECT_FALSE (output.contains ("[  FAILED  ]")) << output;
}

} // namespace
