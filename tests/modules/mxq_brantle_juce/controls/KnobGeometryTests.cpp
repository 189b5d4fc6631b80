/*
 * Checks the knob's drawing geometry and its value arc. A parametrised suite paints a real knob
 * into an image and reads back the geometry its look-and-feel worked out for the bounds. Other
 * tests call KnobGeometry::compute, pointAt and tangentPoints directly to check radii, style
 * options and paths. The last part checks which angles and dot marks KnobValueArc gives for slider
 * positions 0 to 1, in unipolar and bipolar mode.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

using mxq::KnobGeometry;
using mxq::KnobValueArc;

namespace
{
    // Every angle in these tests is a multiple of this pi, so the cases read as fractions of a
    // turn.
    constexpr float pi = juce::MathConstants<float>::pi;

    // JUCE's rotary sliders start at 1.2 pi and end at 2.8 pi.
    constexpr float startAngle = pi * 1.2f;
    // The sweep is 1.6 pi wide. Its middle, 2 pi, is straight up under pointAt's
    // clockwise-from-twelve rule.
    constexpr float endAngle = pi * 2.8f;

    // One drawing area and the geometry it should give. The fields are the knob square's left, top
    // and side, the scale and line scale, the outer ring radius and the face radius.
    struct SizeCase
    {
        int areaWidth, areaHeight;
        float knobLeft, knobTop, size, scale, lineScale, ringOuter, faceRadius;
    };

    // Google Test prints this instead of raw bytes, so a failing case is named by its area, for
    // example "130x81".
    void PrintTo (const SizeCase& c, std::ostream* os)   { *os << c.areaWidth << "x" << c.areaHeight; }

    struct KnobGeometrySizes : public ::testing::TestWithParam<SizeCase> {};
}

// The knob square is the area's smaller side less 2, placed one pixel further
// in than centred; everything else scales with it.
TEST_P (KnobGeometrySizes, FollowFromTheDrawingArea)
{
    const auto& c = GetParam();

    // With no text box, the whole bounds are the drawing area, so the knob square follows from the
    // area alone.
    mxq::Knob knob;
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setBounds (0, 0, c.areaWidth, c.areaHeight);

    juce::Image image (juce::Image::ARGB, c.areaWidth, c.areaHeight, true);
    juce::Graphics g (image);
    // Painting into a throwaway image runs the look-and-feel's drawing, and the geometry read back
    // below comes from that run.
    knob.paintEntireComponent (g, false);

    const auto& geometry = knob.getKnobLookAndFeel().getGeometry();
    // Allows for float error in values such as 100/30.
    const float tolerance = 1.0e-3f;

    EXPECT_NEAR (geometry.knobSquare.getX(), c.knobLeft, tolerance);
    EXPECT_NEAR (geometry.knobSquare.getY(), c.knobTop, tolerance);
    EXPECT_NEAR (geometry.knobSquare.getWidth(), c.size, tolerance);
    EXPECT_NEAR (geometry.knobSquare.getHeight(), c.size, tolerance);
    EXPECT_NEAR (geometry.centreX, c.knobLeft + c.size / 2, tolerance);
    EXPECT_NEAR (geometry.centreY, c.knobTop + c.size / 2, tolerance);
    EXPECT_NEAR (geometry.scale, c.scale, tolerance);
    EXPECT_NEAR (geometry.lineScale, c.lineScale, tolerance);
    // The pointer is 1.2 scale units wide, which matches the default style's pointerThickness of
    // 1.2.
    EXPECT_NEAR (geometry.pointerWidth, c.scale * 1.2f, tolerance);
    // The ring area is a square around the centre, so half its width is the outer ring radius.
    EXPECT_NEAR (geometry.ringArea.getWidth() / 2, c.ringOuter, tolerance);
    EXPECT_NEAR (geometry.faceRadius, c.faceRadius, tolerance);
    // The face and the ring must be concentric with the knob square.
    EXPECT_EQ (geometry.faceArea.getCentre(), geometry.getCentre());
    EXPECT_EQ (geometry.ringArea.getCentre(), geometry.getCentre());
}

// Worked for 130 x 81: side = min(130, 81) - 2 = 79, left = (130 - 79) / 2 + 1 = 26.5, top = (81 -
// 79) / 2 + 1 = 2. Ring = 0.42 x 79 = 33.18 and face = 0.348 x 79 = 27.492.
INSTANTIATE_TEST_SUITE_P (Areas, KnobGeometrySizes, ::testing::Values (
    // Square 100: scale 3.33, line scale capped at 3, ring 36.96 to 42, face 34.8.
    SizeCase { 102, 102, 2.0f, 2.0f, 100.0f, 100.0f / 30, 3.0f, 42.0f, 34.8f },
    // The editor's knobs: 130 x 81 once the text box is taken off.
    SizeCase { 130, 81, 26.5f, 2.0f, 79.0f, 79.0f / 30, 79.0f / 30, 33.18f, 27.492f },
    // The size the drawing was designed at.
    SizeCase { 32, 32, 2.0f, 2.0f, 30.0f, 1.0f, 1.0f, 12.6f, 10.44f },
    // Taller than wide: centred vertically.
    SizeCase { 42, 80, 2.0f, 21.0f, 40.0f, 40.0f / 30, 40.0f / 30, 16.8f, 13.92f }));

TEST (KnobGeometry, RingAndScaleRadiiOfAHundredPixelKnob)
{
    const mxq::KnobStyle style;
    // Default style, with a 100 px knob square at (1, 1).
    const auto geometry = KnobGeometry::compute (1.0f, 1.0f, 100.0f, style);

    const float ringOuter = geometry.ringArea.getWidth() / 2;
    // The inner ring edge is the outer radius less ringWidth of it: 42 x (1 - 0.12) = 36.96.
    EXPECT_NEAR (ringOuter * (1.0f - style.ringWidth), 36.96f, 1.0e-3f);
    EXPECT_NEAR (ringOuter, 42.0f, 1.0e-3f);

    // Ticks are pie segments of the knob square with an inner proportion of 0.91.
    EXPECT_NEAR (geometry.knobSquare.getWidth() / 2 * 0.91f, 45.5f, 1.0e-3f);

    // Dots: a twentieth of the face wide, just outside the ticks at the ends.
    EXPECT_NEAR (geometry.faceArea.getWidth() / 20, 3.48f, 1.0e-3f);
}

// Both options shrink or grow the face and ring around the same centre.
TEST (KnobGeometry, StyleOptionsMoveTheFaceAndRing)
{
    mxq::KnobStyle noRing;
    noRing.showValueRing = false;
    // Without the value ring, the face takes over the ring's outer radius of 42 instead of 34.8.
    EXPECT_NEAR (KnobGeometry::compute (0, 0, 100, noRing).faceRadius, 42.0f, 1.0e-3f);

    mxq::KnobStyle inset;
    inset.faceInset = 5.0f;
    // An inset of 5 takes 5 off each radius: the ring becomes 42 - 5 = 37 (74 wide) and the face
    // 34.8 - 5 = 29.8.
    EXPECT_NEAR (KnobGeometry::compute (0, 0, 100, inset).ringArea.getWidth(), 74.0f, 1.0e-3f);
    EXPECT_NEAR (KnobGeometry::compute (0, 0, 100, inset).faceRadius, 29.8f, 1.0e-3f);
}

// pointAt puts angle 0 at twelve o'clock and turns clockwise in screen coordinates, where y grows
// downwards. So x = cx + r sin a and y = cy - r cos a.
TEST (KnobGeometry, PointsAreMeasuredClockwiseFromTwelve)
{
    const juce::Point<float> centre { 10.0f, 10.0f };

    struct Row { float angle; juce::Point<float> expected; };
    const Row rows[] = {
        { 0.0f,        { 10.0f, 0.0f } },
        { pi / 2,      { 20.0f, 10.0f } },
        { pi,          { 10.0f, 20.0f } },
        { pi * 1.5f,   { 0.0f, 10.0f } },
    };

    for (const auto& row : rows)
    {
        const auto p = KnobGeometry::pointAt (centre, row.angle, 10.0f);
        // The angle is streamed so that a failure shows which row broke.
        EXPECT_NEAR (p.x, row.expected.x, 1.0e-4f) << row.angle;
        EXPECT_NEAR (p.y, row.expected.y, 1.0e-4f) << row.angle;
    }
}

// tangentPoints returns the two points where lines from an outside point just touch the circle.
TEST (KnobGeometry, TangentPointsTouchTheCircle)
{
    const juce::Point<float> centre { 50.0f, 40.0f };
    const float radius = 20.0f;

    // (71, 40) lies only 21 px from the centre, barely outside the radius of 20. It checks that
    // the two points stay apart when they are close together.
    const juce::Point<float> outside[] = { { 50.0f, 80.0f }, { 95.0f, 85.0f }, { 0.0f, 0.0f }, { 71.0f, 40.0f } };

    for (auto from : outside)
    {
        const auto [first, second] = KnobGeometry::tangentPoints (from, centre, radius);

        for (auto t : { first, second })
        {
            EXPECT_NEAR (t.getDistanceFrom (centre), radius, 1.0e-3f);

            // The radius to a tangent point is at right angles to the tangent.
            const auto radial = t - centre, tangent = t - from;
            // The dot product of the radius and tangent vectors should be zero. Vectors tens of
            // pixels long magnify float error, hence the looser 0.05.
            EXPECT_NEAR (radial.x * tangent.x + radial.y * tangent.y, 0.0f, 0.05f)
                << from.toString() << " -> " << t.toString();
        }

        // The two results must be distinct points, not one point twice.
        EXPECT_GT (first.getDistanceFrom (second), 1.0f);
    }

    // Straight below the centre at twice the radius: the touching points lie
    // 60 degrees either side of the bottom, first one on the left.
    const auto [left, right] = KnobGeometry::tangentPoints ({ 50.0f, 80.0f }, centre, radius);
    // cos(angle) = r / d = 20 / 40 gives 60 degrees. The x offset is r sin 60 = 17.32, and y = 40
    // + r cos 60 = 50 for both points.
    EXPECT_NEAR (left.x, 50.0f - radius * std::sqrt (3.0f) / 2, 1.0e-3f);
    EXPECT_NEAR (left.y, 50.0f, 1.0e-3f);
    EXPECT_NEAR (right.x, 50.0f + radius * std::sqrt (3.0f) / 2, 1.0e-3f);
}

// From inside the circle or from its centre no tangent exists. The points at fixed angles 1 and 2
// radians on the circle come back instead, so callers still get finite points.
TEST (KnobGeometry, TangentsFromInsideFallBackToFixedAngles)
{
    const juce::Point<float> centre { 0.0f, 0.0f };

    for (auto from : { juce::Point<float> { 1.0f, 1.0f }, centre })
    {
        const auto [first, second] = KnobGeometry::tangentPoints (from, centre, 10.0f);
        EXPECT_EQ (first, KnobGeometry::pointAt (centre, 1.0f, 10.0f));
        EXPECT_EQ (second, KnobGeometry::pointAt (centre, 2.0f, 10.0f));
    }
}

// The long shadow is a path reaching from the face out along the lowerRight direction, with no
// match on the upperLeft side.
TEST (KnobGeometry, LongShadowFallsToTheLowerRight)
{
    const auto g = KnobGeometry::compute (0.0f, 0.0f, 100.0f, {});
    const auto centre = g.getCentre();
    const float r = g.faceRadius;

    auto at = [&] (float angle, float distance) { return KnobGeometry::pointAt (centre, angle, distance); };

    EXPECT_TRUE (g.shadowPath.contains (at (KnobGeometry::lowerRight, r + 2.0f)));
    EXPECT_TRUE (g.shadowPath.contains (at (KnobGeometry::lowerRight, 1.5f * r)));
    EXPECT_TRUE (g.shadowPath.contains (at (KnobGeometry::lowerRight, 5.0f)));
    EXPECT_FALSE (g.shadowPath.contains (at (KnobGeometry::upperLeft, 5.0f)));
    EXPECT_FALSE (g.shadowPath.contains (at (KnobGeometry::upperLeft, r + 2.0f)));

    // The rounded end bulges about 1.56 radii out along the diagonal.
    EXPECT_FALSE (g.shadowPath.contains (at (KnobGeometry::lowerRight, 1.65f * r)));

    // Bounds built from radii and tangent points must not hold NaN or infinity.
    for (float v : { g.shadowPath.getBounds().getX(), g.shadowPath.getBounds().getBottom() })
        EXPECT_TRUE (std::isfinite (v));
}

TEST (KnobGeometry, RimHighlightHugsTheUpperLeftEdge)
{
    const auto g = KnobGeometry::compute (0.0f, 0.0f, 100.0f, {});
    const auto centre = g.getCentre();
    // For a 100 px knob: 34.8 - 3 - 0.4 = 31.4 px from the centre, just inside the face edge.
    const float edge = g.faceRadius - g.lineScale - 0.4f;

    EXPECT_TRUE (g.rimHighlightPath.contains (KnobGeometry::pointAt (centre, KnobGeometry::upperLeft, edge)));
    EXPECT_FALSE (g.rimHighlightPath.contains (KnobGeometry::pointAt (centre, KnobGeometry::lowerRight, edge)));
    // The highlight is a band along the rim, so the centre is outside it.
    EXPECT_FALSE (g.rimHighlightPath.contains (centre));

    // A radial gradient from the upper-left rim to the context's origin.
    EXPECT_TRUE (g.rimHighlightGradient.isRadial);
    EXPECT_EQ (g.rimHighlightGradient.point2, juce::Point<float>());
    // The gradient fades from 60 % white at the rim to fully transparent.
    EXPECT_EQ (g.rimHighlightGradient.getColour (0), juce::Colours::white.withAlpha (0.6f));
    EXPECT_EQ (g.rimHighlightGradient.getColour (1).getAlpha(), 0);
}

TEST (KnobGeometry, GearRimHasAToothPerFourPixelsOfFace)
{
    mxq::KnobStyle gear;
    gear.gearStyle = true;

    // Gear teeth are built only when the style's gearStyle is set.
    const auto g = KnobGeometry::compute (1.0f, 1.0f, 100.0f, gear);
    ASSERT_FALSE (g.gearPath.isEmpty());

    // Teeth reach 2 x scale beyond the face, less the rounding of their tips.
    const auto bounds = g.gearPath.getBounds();
    // For size 100 the half-width must lie between 34.8 + 3.33 and 34.8 + 6.67.
    EXPECT_GT (bounds.getWidth() / 2, g.faceRadius + g.scale);
    EXPECT_LE (bounds.getWidth() / 2, g.faceRadius + 2 * g.scale + 1.0e-3f);

    // The default style has gearStyle off, so no gear path is built.
    EXPECT_TRUE (KnobGeometry::compute (1.0f, 1.0f, 100.0f, {}).gearPath.isEmpty());

    // Too small for two teeth: no rim rather than a broken star.
    EXPECT_TRUE (KnobGeometry::compute (0.0f, 0.0f, 6.0f, gear).gearPath.isEmpty());
}

// Negative, zero and tiny sizes must give non-negative sizes and finite paths, not NaN from
// divisions or square roots.
TEST (KnobGeometry, DegenerateSizesStayFinite)
{
    for (float size : { -5.0f, 0.0f, 0.5f, 1.0f, 3.0f })
    {
        const auto g = KnobGeometry::compute (2.0f, 3.0f, size, {});

        EXPECT_GE (g.knobSquare.getWidth(), 0.0f);
        EXPECT_GE (g.faceRadius, 0.0f);

        for (const auto* path : { &g.shadowPath, &g.rimHighlightPath })
        {
            const auto b = path->getBounds();
            EXPECT_TRUE (std::isfinite (b.getX()) && std::isfinite (b.getY())
                          && std::isfinite (b.getWidth()) && std::isfinite (b.getHeight())) << size;
        }
    }
}

//==============================================================================
namespace
{
    // A slider position in 0 to 1, the mode, the expected start angle (origin) and end angle of
    // the arc, and the dot marks expected to light up.
    struct ArcCase
    {
        float sliderPos;
        bool bipolar;
        float expectedOrigin, expectedAngle;
        std::vector<int> litDots;
    };

    void PrintTo (const ArcCase& c, std::ostream* os)
    {
        *os << "pos " << c.sliderPos << (c.bipolar ? " bipolar" : "");
    }

    struct KnobArcs : public ::testing::TestWithParam<ArcCase> {};

    // The bipolar origin, halfway through the sweep.
    constexpr float middleAngle = (startAngle + endAngle) / 2;
}

TEST_P (KnobArcs, AnglesAndActiveDots)
{
    const auto& c = GetParam();
    const auto arc = KnobValueArc::forPosition (c.sliderPos, startAngle, endAngle, c.bipolar);

    // Unipolar arcs start at startAngle and bipolar arcs at the middle. The end is always start +
    // pos x span. For example, bipolar 0.25 gives middle - 0.25 span = start + 0.25 span.
    EXPECT_NEAR (arc.origin, c.expectedOrigin, 1.0e-5f);
    EXPECT_NEAR (arc.angle, c.expectedAngle, 1.0e-5f);

    std::vector<int> lit;

    // There are 21 marks, 0 to 20. Only those isDot picks are checked for lighting.
    for (int mark = 0; mark <= 20; ++mark)
        if (KnobValueArc::isDot (mark, c.bipolar) && arc.lightsDot (mark))
            lit.push_back (mark);

    EXPECT_EQ (lit, c.litDots);
}

// The origin's dot is always lit. An end dot lights only when the arc reaches it, so 0.99 leaves
// mark 20 dark while 1.0 lights it.
INSTANTIATE_TEST_SUITE_P (Positions, KnobArcs, ::testing::Values (
    ArcCase { 0.0f,  false, startAngle, startAngle,                               { 0 } },
    ArcCase { 0.5f,  false, startAngle, middleAngle,                              { 0 } },
    ArcCase { 0.99f, false, startAngle, startAngle + 0.99f * (endAngle - startAngle), { 0 } },
    ArcCase { 1.0f,  false, startAngle, endAngle,                                 { 0, 20 } },
    ArcCase { 0.5f,  true,  middleAngle, middleAngle,                             { 10 } },
    ArcCase { 0.25f, true,  middleAngle, middleAngle - 0.25f * (endAngle - startAngle), { 10 } },
    ArcCase { 0.0f,  true,  middleAngle, startAngle,                              { 0, 10 } },
    ArcCase { 1.0f,  true,  middleAngle, endAngle,                                { 10, 20 } }));

TEST (KnobArcs, OnlyEndsAndTheBipolarMiddleAreDots)
{
    for (int mark = 0; mark <= 20; ++mark)
    {
        // Unipolar knobs have dots only at marks 0 and 20. Bipolar knobs add mark 10, their
        // origin.
        EXPECT_EQ (KnobValueArc::isDot (mark, false), mark == 0 || mark == 20) << mark;
        EXPECT_EQ (KnobValueArc::isDot (mark, true), mark == 0 || mark == 10 || mark == 20) << mark;
    }
}
