/*
 * Computes, from a knob's square and style, the areas and paths its look-and-feel draws: centre,
 * scale, ring and face areas, the rim highlight, the long shadow and an optional gear outline.
 * KnobValueArc turns a slider position into the angles of the value ring and decides which end
 * dots light. All angles use pointAt's convention. sameShapes tells whether two styles would
 * produce the same geometry.
 */
namespace mxq
{

// Angle 0 points straight up and angles grow clockwise, since y grows downward. For example,
// centre (10, 10), angle pi/2 and distance 5 give (15, 10).
juce::Point<float> KnobGeometry::pointAt (juce::Point<float> centre, float angle, float distance) noexcept
{
    return { centre.x + distance * std::sin (angle),
             centre.y - distance * std::cos (angle) };
}

std::pair<juce::Point<float>, juce::Point<float>> KnobGeometry::tangentPoints (juce::Point<float> from,
                                                                               juce::Point<float> centre,
                                                                               float radius) noexcept
{
    constexpr float pi = 3.1415927f;

    // This is the direction from `from` towards the centre in pointAt's convention, because
    // atan2(sin a, cos a) returns a.
    const float towardsCentre = std::atan2 (centre.x - from.x, from.y - centre.y);
    const float distance = from.getDistanceFrom (centre);
    const float ratio = radius / distance;

    // Also catches a point on the centre itself (ratio infinite or NaN).
    if (! (ratio <= 1.0f))
        return { pointAt (centre, 1.0f, radius), pointAt (centre, 2.0f, radius) };

    // spread is the angle at the centre between the line back to `from` and each tangent point.
    // For example, radius 1 at distance 2 gives pi/3 on either side of the direction towards
    // `from`.
    const float spread = std::acos (ratio);
    return { pointAt (centre, towardsCentre - pi + spread, radius),
             pointAt (centre, towardsCentre + pi - spread, radius) };
}

KnobGeometry KnobGeometry::compute (float left, float top, float size, const KnobStyle& style)
{
    // A negative size is clamped to zero, so the rectangles are never inverted.
    size = juce::jmax (0.0f, size);

    KnobGeometry g;
    g.centreX = left + size / 2.0f;
    g.centreY = top + size / 2.0f;
    g.knobSquare = { left, top, size, size };

    // A 30-pixel knob has scale 1. A 60-pixel knob has scale 2 and lineScale 2; a 120-pixel knob
    // has scale 4, but lineScale stops at 3.
    g.scale = size / 30.0f;
    g.lineScale = juce::jmin (3.0f, g.scale);
    g.pointerWidth = g.scale * style.pointerThickness;

    // For example, ringGapFactor 0.5, ringWidth 0.2 and size 60 give a 3-pixel gap. With no value
    // ring the face fills the ring area.
    const float gap = style.showValueRing ? style.ringGapFactor * style.ringWidth * size / 2.0f : 0.0f;

    g.ringArea = g.knobSquare.reduced (g.scale * 3.0f * 0.8f).reduced (style.faceInset);
    g.faceArea = g.ringArea.reduced (gap);
    g.faceRadius = g.faceArea.getWidth() / 2.0f;

    const auto centre = g.getCentre();
    const float radius = g.faceRadius;

    // A thin crescent along the upper-left rim, thickest at the upper left.
    {
        const float m = g.lineScale;
        const float r = radius - m;
        const float u = g.scale * 0.25f;
        const auto inner = g.faceArea.reduced (m);

        auto start = pointAt (centre, lowerLeft, r);
        g.rimHighlightPath.startNewSubPath (start);
        g.rimHighlightPath.addArc (inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(),
                                   lowerLeft, upperRightAgain, false);
        // The second arc runs back over a rectangle shifted and enlarged by u, so the area between
        // the two arcs is the thin crescent.
        g.rimHighlightPath.addArc (inner.getX() + u, inner.getY() + u, inner.getWidth() + u, inner.getHeight() + u,
                                   upperRightAgain, lowerLeft, false);
        g.rimHighlightPath.closeSubPath();

        g.rimHighlightGradient = juce::ColourGradient (juce::Colours::white.withAlpha (0.6f),
                                                       pointAt (centre, upperLeft, r),
                                                       juce::Colours::white.withAlpha (0.0f),
                                                       juce::Point<float>(),
                                                       true);
    }

    // The long shadow falls to the lower right, from the face's outline to a
    // rounded end three quarters of a radius away.
    {
        // The shadow ends 0.75 radius to the right of the centre and 0.75 radius below it.
        const auto end = centre + juce::Point<float> (0.75f * radius, 0.75f * radius);
        const float width = style.shadowWidth * radius;

        const auto p1 = pointAt (end, upperRight, width);
        const auto p2 = pointAt (end, lowerLeft, width);
        const auto p3 = pointAt (end, lowerRight, radius);

        // The edges run to the points where lines from p1 and p2 touch the face circle, so the
        // shadow meets the outline without a kink.
        const auto t1 = tangentPoints (p1, centre, radius).second;
        const auto t2 = tangentPoints (p2, centre, radius).first;

        g.shadowPath.startNewSubPath (p1);
        g.shadowPath.quadraticTo (p3, p2);
        g.shadowPath.lineTo (t2);
        g.shadowPath.lineTo (pointAt (centre, lowerLeft, radius));
        g.shadowPath.lineTo (pointAt (centre, upperRight, radius));
        g.shadowPath.lineTo (t1);
        g.shadowPath.closeSubPath();
    }

    if (style.gearStyle)
    {
        // One tooth per 4 pixels of face width: a 60-pixel face gets 15 teeth.
        const int teeth = (int) (g.faceArea.getWidth() * 0.25f);

        // A star needs two points at least; a knob that small has no room for
        // teeth anyway.
        if (teeth >= 2)
        {
            juce::Path star;
            // The teeth stand from the face radius to 2 * scale beyond it.
            star.addStar (centre, teeth, radius, radius + 2.0f * g.scale);
            g.gearPath = star.createPathWithRoundedCorners (g.scale);
        }
    }

    return g;
}

// Every style field that compute reads.
bool KnobGeometry::sameShapes (const KnobStyle& a, const KnobStyle& b) noexcept
{
    // Floats are compared exactly, so any change to one of these fields counts as a different
    // shape.
    return a.faceInset == b.faceInset
        && a.pointerThickness == b.pointerThickness
        && a.ringWidth == b.ringWidth
        && a.shadowWidth == b.shadowWidth
        && a.gearStyle == b.gearStyle
        && a.showValueRing == b.showValueRing
        && a.ringGapFactor == b.ringGapFactor;
}

//==============================================================================
KnobValueArc KnobValueArc::forPosition (float sliderPos, float startAngle, float endAngle, bool isBipolar) noexcept
{
    KnobValueArc arc;
    arc.start = startAngle;
    arc.end = endAngle;
    arc.bipolar = isBipolar;

    const float range = endAngle - startAngle;

    if (isBipolar)
    {
        // The arc grows from the middle of the sweep. With start -2.4 and end 2.4 the origin is 0,
        // and position 0.75 gives angle 1.2.
        arc.origin = startAngle + range / 2.0f;
        arc.angle = arc.origin + (sliderPos - 0.5f) * range;
    }
    else
    {
        arc.origin = startAngle;
        arc.angle = startAngle + sliderPos * range;
    }

    return arc;
}

bool KnobValueArc::isDot (int mark, bool isBipolar) noexcept
{
    // Dots sit at the two ends and, for a bipolar knob, also at the middle mark.
    return mark == 0 || mark == 20 || (isBipolar && mark == 10);
}

bool KnobValueArc::lightsDot (int mark) const noexcept
{
    switch (mark)
    {
        // The start dot is always lit on a unipolar knob. On a bipolar one it lights only when the
        // value is within 0.001 rad of the start.
        case 0:  return ! bipolar || angle - start < 0.001f;
        case 10: return bipolar;
        // Exact equality: the end dot lights only when the computed angle is exactly the end
        // angle.
        case 20: return angle == end;
        default: return false;
    }
}

} // namespace mxq
