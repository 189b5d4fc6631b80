/*
 * Draws a Knob's rotary slider as layers painted back to front: scale marks, long shadow, face,
 * pointer, rim highlight, shading, soft shadow or plate, and the value ring. drawRotarySlider
 * stores the per-paint state (the knob, its colours, its square and the value arc) in members, and
 * every draw helper reads those members, so the helpers only work when called from it after that
 * state is set. The shapes live in a KnobGeometry kept between paints and rebuilt only when the
 * area's size or a shape-relevant style field changes. Soft shadows are rendered once per knob
 * size into images kept in a bounded cache.
 */
namespace mxq
{

namespace
{
    // Fills one ring-shaped slice of the square between two angles; innerProportion is the hole's
    // radius as a fraction of the outer one.
    void fillPieSegment (juce::Graphics& g, juce::Rectangle<float> square,
                         float from, float to, float innerProportion)
    {
        juce::Path segment;
        segment.addPieSegment (square, from, to, innerProportion);
        g.fillPath (segment);
    }
}

KnobLaf::KnobLaf() = default;
KnobLaf::~KnobLaf() = default;

void KnobLaf::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                juce::Slider& slider)
{
    // Only a Knob carries the style and bipolar flag used below, so any other slider is left
    // undrawn.
    auto* knob = dynamic_cast<Knob*> (&slider);

    if (knob == nullptr)
        return;

    currentKnob = knob;
    const auto& style = knob->style;
    faceColour = style.faceColour;

    // The knob is the largest square that fits with a 1 pixel margin, centred in the area: a 60 by
    // 40 area at (0, 0) gives size 38, left 1 + 22 / 2 = 12 and top 1 + 2 / 2 = 2.
    const float size = (float) (juce::jmin (width, height) - 2);
    knobLeft = (float) x + 1.0f + ((float) width - size) / 2.0f;
    knobTop = (float) y + 1.0f + ((float) height - size) / 2.0f;
    knobWidth = knobHeight = size;

    const bool enabled = knob->isEnabled();
    highlighted = knob->isMouseOverOrDragging() && enabled;
    // The value colour is fully opaque only while the mouse is over or dragging an enabled knob,
    // and 0.8 otherwise.
    valueColour = knob->findColour (juce::Slider::rotarySliderFillColourId).withAlpha (highlighted ? 1.0f : 0.8f);

    // Moving without resizing keeps the shapes: only the size is compared,
    // and the style fields the shapes are made from.
    const bool styleChanged = ! KnobGeometry::sameShapes (style, geometryStyle);

    // lastAreaWidth and lastAreaHeight start at -1, so the first paint always builds the geometry.
    if (width != lastAreaWidth || height != lastAreaHeight || styleChanged)
    {
        computeGeometry();
        lastAreaWidth = width;
        lastAreaHeight = height;
        geometryStyle = style;

        // The cached shadows were cast by the old shapes.
        if (styleChanged)
            shadowCache.clear();
    }

    // Recomputed at every paint, since the value and the rotary angles can change without a
    // resize.
    arc = KnobValueArc::forPosition (sliderPos, rotaryStartAngle, rotaryEndAngle, knob->bipolar);

    // The order below is the stacking order; moving a call changes what covers what.
    drawScale (g, style, enabled);
    drawLongShadow (g);
    drawFace (g, style);

    if (! style.plateStyle)
        drawPlainPointer (g);

    drawRimHighlight (g);
    drawFaceShading (g, style);

    if (! style.plateStyle)
        drawCachedShadow (g);

    if (style.plateStyle)
    {
        drawPlate (g, style);
        drawShortPointer (g);
    }

    if (style.showValueRing)
        drawValueRing (g, style, enabled);
}

void KnobLaf::computeGeometry()
{
    geometry = KnobGeometry::compute (knobLeft, knobTop, knobWidth, currentKnob->style);
}

void KnobLaf::drawScale (juce::Graphics& g, const KnobStyle& style, bool enabled)
{
    const auto square = geometry.knobSquare;
    const auto centre = geometry.getCentre();
    // 21 marks spread evenly over the arc, so step is a twentieth of its span; mark 0 sits at the
    // start and mark 20 at the end.
    const float step = (arc.end - arc.start) / 20.0f;
    const float dotRadius = juce::jmin (geometry.faceArea.getWidth(), geometry.faceArea.getHeight()) / 20.0f;

    float angle = arc.start;

    for (int mark = 0; mark <= 20; ++mark, angle += step)
    {
        if (! KnobValueArc::isDot (mark, arc.bipolar))
        {
            // Ticks alternate between full and half opacity, starting full at mark 0.
            g.setColour (style.scaleColour.withAlpha (mark % 2 == 0 ? 1.0f : 0.5f));
            // A thin wedge 0.02 radians wide cut down to the outer 9 percent of the radius, which
            // reads as a short radial tick.
            fillPieSegment (g, square.withHeight (square.getWidth()), angle - 0.01f, angle + 0.01f, 0.91f);
            continue;
        }

        // The middle dot sits at half the square's width from the centre, the others slightly
        // further out at width / 1.95.
        const float distance = square.getWidth() / (mark == 10 ? 2.0f : 1.95f);
        // A dot takes the value colour only in plate style, on an enabled knob, and where the arc
        // covers it.
        const bool lit = arc.lightsDot (mark) && style.plateStyle && enabled;

        g.setColour (lit ? valueColour : style.scaleColour.withAlpha (0.5f));

        juce::Path dot;
        const auto dotCentre = KnobGeometry::pointAt (centre, angle, distance);
        dot.addEllipse (dotCentre.x - dotRadius, dotCentre.y - dotRadius, dotRadius * 2.0f, dotRadius * 2.0f);
        g.fillPath (dot);
    }
}

void KnobLaf::drawLongShadow (juce::Graphics& g)
{
    // Linear gradient from 45 percent black at the centre fading to 12.5 percent black at
    // (knobWidth, knobWidth).
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), geometry.getCentre(),
                                             juce::Colours::black.withAlpha (0.125f), { knobWidth, knobWidth },
                                             false));
    g.fillPath (geometry.shadowPath);
}

void KnobLaf::drawFace (juce::Graphics& g, const KnobStyle& style)
{
    // The rim is the face colour at a fifth of its brightness; gear style fills the toothed shape
    // behind the face, the plain style strokes a ring just inside the face's edge.
    const auto rim = faceColour.withMultipliedBrightness (0.2f);

    if (style.gearStyle)
    {
        g.setColour (rim);
        g.fillPath (geometry.gearPath);
    }

    g.setColour (faceColour);
    g.fillEllipse (geometry.faceArea);

    if (! style.gearStyle)
    {
        g.setColour (rim);
        // Inset by half the line width so the stroke stays inside the face area.
        g.drawEllipse (geometry.faceArea.reduced (geometry.lineScale / 2.0f), geometry.lineScale);
    }
}

void KnobLaf::drawPlainPointer (juce::Graphics& g)
{
    const auto centre = geometry.getCentre();
    const float radius = geometry.faceRadius;
    // The pointer runs from the centre to the face's edge at the value's angle.
    const auto tip = KnobGeometry::pointAt (centre, arc.angle, radius);

    juce::Path line;
    line.addLineSegment ({ centre, tip }, geometry.pointerWidth);
    g.setColour (pointerColour);
    g.fillPath (line);

    juce::Path end;
    // The last 2 pixels at the tip are overdrawn at half brightness.
    end.addLineSegment ({ tip, KnobGeometry::pointAt (centre, arc.angle, radius - 2.0f) }, geometry.pointerWidth);
    g.setColour (pointerColour.withMultipliedBrightness (0.5f));
    g.fillPath (end);
}

void KnobLaf::drawRimHighlight (juce::Graphics& g)
{
    g.beginTransparencyLayer (0.75f);
    g.setGradientFill (geometry.rimHighlightGradient);
    g.fillPath (geometry.rimHighlightPath);
    g.endTransparencyLayer();
}

void KnobLaf::drawFaceShading (juce::Graphics& g, const KnobStyle& style)
{
    const auto inner = geometry.faceArea.reduced (geometry.lineScale);
    // The shading's gradient runs across a core inset by 30 percent of the width on each side, so
    // the face's outer part takes the gradient's end colours.
    const auto core = inner.reduced (0.3f * inner.getWidth());

    g.beginTransparencyLayer (style.shadingOpacity);
    // Radial gradient centred on the core's top-left corner, white there and black at its
    // bottom-right corner, painted at the style's shading opacity.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, core.getTopLeft(),
                                             juce::Colours::black, core.getBottomRight(),
                                             true));
    g.fillEllipse (inner);
    g.endTransparencyLayer();
}

void KnobLaf::drawCachedShadow (juce::Graphics& g)
{
    const int size = (int) knobWidth;

    // A knob too small to show has no shadow worth an image.
    if (size < 1)
        return;

    CachedShadow* entry = nullptr;

    // Entries are matched by size alone; the style is handled by clearing the whole cache when the
    // shapes change.
    for (auto* cached : shadowCache)
        if (cached->width == size && cached->height == size)
            entry = cached;

    if (entry == nullptr)
    {
        // A transparent image the size of the knob, rendered once with a 36 pixel black drop
        // shadow of the long-shadow path at half opacity.
        entry = shadowCache.add (new CachedShadow { juce::Image (juce::Image::ARGB, size, size, true), size, size });

        {
            juce::Graphics imageGraphics (entry->image);
            imageGraphics.beginTransparencyLayer (0.5f);
            juce::DropShadow (juce::Colours::black, 36, {}).drawForPath (imageGraphics, geometry.shadowPath);
            imageGraphics.endTransparencyLayer();
        }

        // Past the limit, the five entries added earliest are dropped together.
        if (shadowCache.size() > maxCachedShadows)
            shadowCache.removeRange (0, 5);
    }

    g.drawImageAt (entry->image, 0, 0);
}

void KnobLaf::drawPlate (juce::Graphics& g, const KnobStyle& style)
{
    const auto face = geometry.faceArea;
    const int imageWidth = (int) face.getWidth();
    const int imageHeight = (int) face.getHeight();

    // JUCE cannot make an image with no pixels.
    if (imageWidth < 1 || imageHeight < 1)
        return;

    const auto darker = style.faceColour.withMultipliedBrightness (0.2f);
    const auto lighter = style.faceColour.withMultipliedBrightness (2.5f);

    juce::Image plate (juce::Image::ARGB, imageWidth, imageHeight, true);

    {
        juce::Graphics pg (plate);
        const juce::Rectangle<float> local (0.0f, 0.0f, face.getWidth(), face.getHeight());
        // c is an eighth of the face width: for a 40 pixel face, c is 5, the inner disc is inset
        // 6.25 on each side and the ring band lies between insets of 5 and 6.25.
        const float c = face.getWidth() * 0.125f;

        pg.setColour (faceColour.withMultipliedBrightness (0.9f).withAlpha (0.8f));
        pg.fillEllipse (local.reduced (1.25f * c));

        juce::Path ring;
        ring.addEllipse (local.reduced (c));
        ring.addEllipse (local.reduced (1.25f * c));
        // Even-odd filling makes the second ellipse a hole, so only the band between the two
        // fills.
        ring.setUsingNonZeroWinding (false);

        // Dark at (3c, 3c) fading to light beyond the bottom-right corner, so the band looks lit
        // from below right.
        pg.setGradientFill (juce::ColourGradient (darker.withAlpha (0.8f), 3.0f * c, 3.0f * c,
                                                  lighter.withAlpha (0.3f),
                                                  face.getWidth() + 2.0f * c, face.getHeight() + 2.0f * c,
                                                  false));
        pg.fillPath (ring);
    }

    // A 3 by 3 Gaussian blur softens the plate's edges before it is drawn at the face's
    // whole-pixel position.
    juce::ImageConvolutionKernel blur (3);
    blur.createGaussianBlur (0.5f);
    blur.applyToImage (plate, plate, plate.getBounds());

    g.drawImageAt (plate, (int) face.getX(), (int) face.getY());
}

void KnobLaf::drawShortPointer (juce::Graphics& g)
{
    const auto centre = geometry.getCentre();
    const float radius = geometry.faceRadius;

    juce::Path line;
    // A short pointer from 40 percent of the radius to 1.5 pixels inside the edge, leaving the
    // plate's centre clear.
    line.addLineSegment ({ KnobGeometry::pointAt (centre, arc.angle, 0.4f * radius),
                           KnobGeometry::pointAt (centre, arc.angle, radius - 1.5f) },
                         geometry.pointerWidth);
    g.setColour (pointerColour.withAlpha (0.5f));
    g.fillPath (line);
}

void KnobLaf::drawValueRing (juce::Graphics& g, const KnobStyle& style, bool enabled)
{
    const auto ring = geometry.ringArea;
    const auto square = ring.withHeight (ring.getWidth());
    // With the default ringWidth of 0.12 the hole is 0.88 of the outer radius.
    const float inner = 1.0f - style.ringWidth;

    juce::Path track;
    // The dark track covers the whole arc; the value colour covers only the part from the origin
    // to the current angle, and only when enabled.
    track.addPieSegment (square, arc.start, arc.end, inner);
    g.setColour (juce::Colours::darkgrey);
    g.fillPath (track);

    if (enabled)
    {
        g.setColour (valueColour);
        fillPieSegment (g, square, arc.origin, arc.angle, inner);
    }

    // Closing the track lets the outline stroke run round the ring's ends as well as its two arcs.
    track.closeSubPath();
    g.setColour (currentKnob->findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (track, juce::PathStrokeType (highlighted ? 1.7f : 1.2f,
                                               juce::PathStrokeType::mitered,
                                               juce::PathStrokeType::butt));
}

} // namespace mxq
