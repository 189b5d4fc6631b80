/*
 * Paints a 102 x 102 mxq::Knob into an image of its own and probes pixels at angles and distances
 * from the centre its geometry reports: value ring, end and middle dots, ticks, pointer and face.
 * Further tests check that geometry is recomputed only on a resize, that a style change shows at
 * the next paint exactly as on a fresh knob, that soft shadows are cached per size with a limit,
 * and that tiny knobs still draw. The scale runs from 1.2π to 2.8π, so its midpoint 2π points the
 * same way as angle 0.
 */
#include <gtest/gtest.h>

#include <functional>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

using mxq::KnobGeometry;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The span is 1.6π: a proportion p lands at startAngle + p * 1.6π, so 0.5 gives 2π.
    constexpr float startAngle = pi * 1.2f;
    constexpr float endAngle = pi * 2.8f;

    const juce::Colour fill { 0xff00ff00 };

    /** A 102 x 102 knob without a text box, drawn into an image of its own. */
    struct KnobDrawing : public ::testing::Test
    {
        mxq::Knob knob;

        void SetUp() override   { prepare (knob); }

        static void prepare (mxq::Knob& k)
        {
            k.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            k.setRange (0.0, 1.0);
            k.setColour (juce::Slider::rotarySliderFillColourId, fill);
            k.setBounds (0, 0, 102, 102);
        }

        static juce::Image draw (mxq::Knob& k, double value)
        {
            k.setValue (value, juce::dontSendNotification);
            // jmax keeps the image at least 1 x 1, so the zero-size knob of the tiny cases still
            // has an image to paint into.
            juce::Image image (juce::Image::ARGB, juce::jmax (1, k.getWidth()), juce::jmax (1, k.getHeight()), true);
            juce::Graphics g (image);
            k.paintEntireComponent (g, false);
            return image;
        }

        juce::Image render (double value)   { return draw (knob, value); }

        const KnobGeometry& geometry()   { return knob.getKnobLookAndFeel().getGeometry(); }

        /** The pixel whose square holds the point at this angle and distance
            from the knob's centre. */
        juce::Colour pixelAt (const juce::Image& image, float angle, float distance)
        {
            const auto p = KnobGeometry::pointAt (geometry().getCentre(), angle, distance);
            // Flooring picks the pixel whose square holds the point; x = 50.9 reads column 50.
            return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
        }

        juce::Colour ringPixel (const juce::Image& image, float proportion)
        {
            // Half-way across the ring, clear of its outline.
            return pixelAt (image, startAngle + proportion * (endAngle - startAngle), 39.5f);
        }

        juce::Colour endDotPixel (const juce::Image& image, bool atEnd)
        {
            // The distance scales with the knob square, so the dot probe follows the knob's size.
            return pixelAt (image, atEnd ? endAngle : startAngle, geometry().knobSquare.getWidth() / 1.95f);
        }
    };

    ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
    {
        // Every channel, alpha included, may differ by the tolerance; the first larger difference
        // fails with both colours printed.
        const int diffs[] = { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                              actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };

        for (int d : diffs)
            if (std::abs (d) > tolerance)
                return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not "
                                                     << expected.toDisplayString (true);

        return ::testing::AssertionSuccess();
    }

    // The value colour (alpha 0.8 while not hovered) over the dark grey track.
    const juce::Colour litRing = juce::Colours::darkgrey.overlaidWith (fill.withAlpha (0.8f));
    const juce::Colour track = juce::Colours::darkgrey;
    // A dot has no track beneath it, so its expected colour is the fill at alpha 0.8 over
    // transparency.
    const juce::Colour litDot = fill.withAlpha (0.8f);
    // Unlit dots are grey at half alpha.
    const juce::Colour darkDot = juce::Colours::grey.withAlpha (0.5f);
}

namespace
{
    struct RingCase
    {
        double value;
        bool bipolar;
        float probe;
        bool lit;
    };

    void PrintTo (const RingCase& c, std::ostream* os)
    {
        *os << "value " << c.value << (c.bipolar ? " bipolar" : "") << " at " << c.probe;
    }

    struct KnobRing : public KnobDrawing,
                      public ::testing::WithParamInterface<RingCase> {};
}

TEST_P (KnobRing, FillsFromTheOriginToTheValue)
{
    const auto& c = GetParam();
    knob.bipolar = c.bipolar;
    const auto image = render (c.value);

    // Each probe must show either the lit ring or the bare track, within two per channel.
    EXPECT_TRUE (near (ringPixel (image, c.probe), c.lit ? litRing : track));
}

// Unipolar at 0.5: 0.25 and 0.45 are lit, 0.55 and 0.9 are not. Bipolar at 0.25: 0.375, between
// the value and the middle, is lit, while 0.125 beyond it and 0.625 on the far side are not; at
// 0.5 neither side is lit.
INSTANTIATE_TEST_SUITE_P (Probes, KnobRing, ::testing::Values (
    RingCase { 0.5, false, 0.25f, true },
    RingCase { 0.5, false, 0.45f, true },
    RingCase { 0.5, false, 0.55f, false },
    RingCase { 0.5, false, 0.90f, false },
    RingCase { 0.0, false, 0.05f, false },
    RingCase { 1.0, false, 0.95f, true },
    // Bipolar: from the middle out, either way.
    RingCase { 0.5, true, 0.45f, false },
    RingCase { 0.5, true, 0.55f, false },
    RingCase { 0.25, true, 0.375f, true },
    RingCase { 0.25, true, 0.125f, false },
    RingCase { 0.25, true, 0.625f, false },
    RingCase { 0.75, true, 0.625f, true },
    RingCase { 0.75, true, 0.375f, false }));

TEST_F (KnobDrawing, StartDotLightsAndEndDotWaitsForTheEnd)
{
    const auto atStart = render (0.0);
    EXPECT_TRUE (near (endDotPixel (atStart, false), litDot));

    // The end dot lies in the long shadow; only its hue tells lit from dark.
    const auto darkEnd = endDotPixel (atStart, true);
    // Equal red and green show no fill colour mixed into the dark end dot.
    EXPECT_NEAR (darkEnd.getRed(), darkEnd.getGreen(), 2);

    const auto atEnd = render (1.0);
    EXPECT_TRUE (near (endDotPixel (atEnd, false), litDot));
    const auto litEnd = endDotPixel (atEnd, true);
    // At full value the end dot's green must exceed its red by over 100, which only the fill can
    // give.
    EXPECT_GT (litEnd.getGreen(), litEnd.getRed() + 100);
}

TEST_F (KnobDrawing, BipolarMiddleDotLightsInTheMiddle)
{
    knob.bipolar = true;
    // (1.2π + 2.8π) / 2 = 2π, the top of the knob, probed 50 pixels out.
    const float middle = (startAngle + endAngle) / 2;
    const float distance = 50.0f;

    const auto centred = render (0.5);
    EXPECT_TRUE (near (pixelAt (centred, middle, distance), litDot));
    EXPECT_TRUE (near (endDotPixel (centred, false), darkDot));

    // At 0.0 the ring runs from the middle to the start, so both the start dot and the middle dot
    // are lit.
    const auto atStart = render (0.0);
    EXPECT_TRUE (near (endDotPixel (atStart, false), litDot));
    EXPECT_TRUE (near (pixelAt (atStart, middle, distance), litDot));
}

TEST_F (KnobDrawing, ADisabledKnobShowsNoValue)
{
    knob.setEnabled (false);
    const auto image = render (0.5);

    // The point at 0.25, lit for 0.5 on an enabled knob, shows only track, and even the start dot
    // is dark.
    EXPECT_TRUE (near (ringPixel (image, 0.25f), track));
    EXPECT_TRUE (near (endDotPixel (image, false), darkDot));
}

TEST_F (KnobDrawing, WithoutThePlateTheDotsStayInTheScaleColour)
{
    // In plate style the start dot is lit at 0.0; without the plate it stays in the dark dot
    // colour.
    knob.style.plateStyle = false;
    const auto image = render (0.0);

    EXPECT_TRUE (near (endDotPixel (image, false), darkDot));
    EXPECT_TRUE (near (ringPixel (image, 0.5f), track));
}

TEST_F (KnobDrawing, TicksAlternateInStrength)
{
    const auto image = render (0.0);
    // 1.6π / 20, about 0.251 rad between marks, 21 marks from start to end.
    const float step = (endAngle - startAngle) / 20;
    const float distance = 47.7f;   // between the ticks' 45.5 and 50

    // Ticks are only 0.02 rad wide: look along each one and keep the strongest.
    auto tickAlpha = [&] (int mark)
    {
        int best = 0;

        // Thirteen samples a quarter pixel apart along the radius, from 46.2 to 49.2.
        for (float d = distance - 1.5f; d <= distance + 1.5f; d += 0.25f)
            best = juce::jmax (best, (int) pixelAt (image, startAngle + (float) mark * step, d).getAlpha());

        return best;
    };

    // Each even mark must beat the odd mark before it by more than 30 in alpha.
    EXPECT_GT (tickAlpha (2), tickAlpha (1) + 30);
    EXPECT_GT (tickAlpha (4), tickAlpha (3) + 30);
    EXPECT_EQ (pixelAt (image, startAngle + 1.5f * step, distance).getAlpha(), 0) << "nothing between the ticks";
}

TEST_F (KnobDrawing, PointerFollowsTheValue)
{
    // At the middle the pointer points straight up.
    const auto up = render (0.5);
    const auto down = render (0.0);
    const float r = geometry().faceRadius;

    // At 0.7 of the face radius straight up, the pointer drawn at 0.5 must be brighter by over 0.1
    // than the bare face at 0.0.
    const auto withPointer = pixelAt (up, 0.0f, 0.7f * r);
    const auto without = pixelAt (down, 0.0f, 0.7f * r);

    EXPECT_GT (withPointer.getBrightness(), without.getBrightness() + 0.1f);
}

TEST_F (KnobDrawing, TheStylesFaceColourIsReadAtEveryPaint)
{
    const auto grey = render (0.5);
    const auto greyCentre = grey.getPixelAt ((int) geometry().centreX, (int) geometry().centreY + 5);
    // Five pixels below the centre lies face only; a grey face has red close to blue.
    EXPECT_NEAR (greyCentre.getRed(), greyCentre.getBlue(), 2);

    knob.style.faceColour = juce::Colour (0xff993333);
    const auto red = render (0.5);
    const auto redCentre = red.getPixelAt ((int) geometry().centreX, (int) geometry().centreY + 5);
    // Only the style changed, with no resize between, so red now leading green by 30 proves the
    // face colour is read at paint time.
    EXPECT_GT (redCentre.getRed(), redCentre.getGreen() + 30);
}

TEST_F (KnobDrawing, APlainSliderGetsNothingFromTheKnobLookAndFeel)
{
    mxq::KnobLaf lookAndFeel;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setBounds (0, 0, 60, 60);
    slider.setValue (0.5);

    juce::Image image (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (image);
        slider.paintEntireComponent (g, false);
    }
    slider.setLookAndFeel (nullptr);

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (KnobDrawing, GeometryIsKeptUntilTheSizeChanges)
{
    render (0.3);
    const auto first = geometry().knobSquare;

    // A move keeps the size, so the square must not change; resizing to 62 gives a 60-wide square.
    knob.setTopLeftPosition (40, 40);
    render (0.6);
    EXPECT_EQ (geometry().knobSquare, first);

    knob.setSize (62, 62);
    render (0.6);
    EXPECT_NEAR (geometry().knobSquare.getWidth(), 60.0f, 1.0e-4f);
}

namespace
{
    struct StyleChange
    {
        const char* name;
        std::function<void (mxq::KnobStyle&)> apply;
    };

    void PrintTo (const StyleChange& c, std::ostream* os)   { *os << c.name; }

    struct KnobStyleChange : public KnobDrawing,
                             public ::testing::WithParamInterface<StyleChange> {};
}

// A knob whose style is changed after it was drawn draws, at its next paint
// and without a resize, exactly as a knob that had that style from the start.
TEST_P (KnobStyleChange, ShowsAtTheNextRepaint)
{
    // Run in both plate and soft style, resetting the style each time; the first render settles
    // the geometry under the default style before the change.
    for (const bool plate : { true, false })
    {
        SCOPED_TRACE (plate ? "plate style" : "plain style");

        knob.style = {};
        knob.style.plateStyle = plate;
        render (0.4);

        GetParam().apply (knob.style);
        const auto changed = render (0.4);

        mxq::Knob fresh;
        prepare (fresh);
        fresh.style.plateStyle = plate;
        GetParam().apply (fresh.style);
        const auto expected = draw (fresh, 0.4);
        const auto& freshGeometry = fresh.getKnobLookAndFeel().getGeometry();

        // The derived areas and pointer width are compared first, so a mismatch names the field
        // before the pixel count.
        EXPECT_EQ (geometry().faceArea, freshGeometry.faceArea);
        EXPECT_EQ (geometry().ringArea, freshGeometry.ringArea);
        EXPECT_EQ (geometry().pointerWidth, freshGeometry.pointerWidth);

        int differing = 0;

        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
                if (changed.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    ++differing;

        // Every pixel must match exactly, no tolerance.
        EXPECT_EQ (differing, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Fields, KnobStyleChange, ::testing::Values (
    StyleChange { "faceInset",        [] (mxq::KnobStyle& s) { s.faceInset = 6.0f; } },
    StyleChange { "pointerThickness", [] (mxq::KnobStyle& s) { s.pointerThickness = 3.0f; } },
    StyleChange { "ringWidth",        [] (mxq::KnobStyle& s) { s.ringWidth = 0.25f; } },
    StyleChange { "shadowWidth",      [] (mxq::KnobStyle& s) { s.shadowWidth = 0.3f; } },
    StyleChange { "gearStyle",        [] (mxq::KnobStyle& s) { s.gearStyle = true; } },
    StyleChange { "showValueRing",    [] (mxq::KnobStyle& s) { s.showValueRing = false; } },
    StyleChange { "ringGapFactor",    [] (mxq::KnobStyle& s) { s.ringGapFactor = 2.0f; } },
    StyleChange { "shadingOpacity",   [] (mxq::KnobStyle& s) { s.shadingOpacity = 0.9f; } },
    StyleChange { "scaleColour",      [] (mxq::KnobStyle& s) { s.scaleColour = juce::Colours::orange; } }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (KnobDrawing, SoftShadowsAreCachedOncePerSize)
{
    knob.style.plateStyle = false;
    auto& laf = knob.getKnobLookAndFeel();

    // Two values at one size share one shadow; 80 adds a second, and going back to 102 reuses the
    // first.
    render (0.5);
    render (0.7);
    EXPECT_EQ (laf.getNumCachedShadows(), 1);

    knob.setSize (80, 80);
    render (0.5);
    EXPECT_EQ (laf.getNumCachedShadows(), 2);

    knob.setSize (102, 102);
    render (0.5);
    EXPECT_EQ (laf.getNumCachedShadows(), 2);
}

TEST_F (KnobDrawing, TheShadowCacheDropsItsOldestPastForty)
{
    knob.style.plateStyle = false;
    auto& laf = knob.getKnobLookAndFeel();

    // One new size per step from 10 upward, maxCachedShadows of them; the expectation of 40 takes
    // that constant to be 40.
    for (int size = 10; size < 10 + mxq::KnobLaf::maxCachedShadows; ++size)
    {
        knob.setSize (size, size);
        render (0.5);
    }

    EXPECT_EQ (laf.getNumCachedShadows(), 40);

    knob.setSize (200, 200);
    render (0.5);
    // One size past the limit leaves 36, not 40: passing the limit trims several entries at once.
    EXPECT_EQ (laf.getNumCachedShadows(), 36);
}

TEST_F (KnobDrawing, ThePlateStyleCachesNoShadow)
{
    // The default plate style draws without caching any shadow.
    render (0.5);
    EXPECT_EQ (knob.getKnobLookAndFeel().getNumCachedShadows(), 0);
}

namespace
{
    struct TinyCase
    {
        int size;
        bool plateStyle, gearStyle;
        int cachedShadows;
    };

    void PrintTo (const TinyCase& c, std::ostream* os)
    {
        *os << c.size << (c.plateStyle ? " plate" : " soft") << (c.gearStyle ? " gear" : "");
    }

    struct TinyKnob : public KnobDrawing,
                      public ::testing::WithParamInterface<TinyCase> {};
}

// Knobs too small to hold a pixel of face or shadow must not ask JUCE for
// images without pixels.
TEST_P (TinyKnob, DrawsWithoutEmptyImages)
{
    const auto& c = GetParam();
    knob.style.plateStyle = c.plateStyle;
    knob.style.gearStyle = c.gearStyle;
    knob.setSize (c.size, c.size);

    render (0.5);

    // Plate style never caches; soft style caches none at sizes 0 and 2 and one at 3 and 8, and
    // the face radius must stay finite even at size 0.
    EXPECT_EQ (knob.getKnobLookAndFeel().getNumCachedShadows(), c.cachedShadows);
    EXPECT_TRUE (std::isfinite (geometry().faceRadius));
}

INSTANTIATE_TEST_SUITE_P (Sizes, TinyKnob, ::testing::Values (
    TinyCase { 0, true, false, 0 },
    TinyCase { 1, true, false, 0 },
    TinyCase { 2, true, true, 0 },
    TinyCase { 3, true, false, 0 },
    TinyCase { 6, true, true, 0 },
    TinyCase { 0, false, false, 0 },
    TinyCase { 2, false, false, 0 },
    TinyCase { 3, false, true, 1 },
    TinyCase { 8, false, false, 1 }));
