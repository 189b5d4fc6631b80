/*
 * Implements a graphics context that paints nothing and instead appends a DrawOp to ops for every
 * rect, path, image, line and glyph, plus the free helpers tests use to compare and print what was
 * recorded. The current transform, clip, fill and font live in one State value. saveState pushes a
 * copy and restoreState pops it, and the transparency-layer pair uses the same stack. Each drawing
 * call goes through record, which stamps the op with the state's fill, transform and font, and
 * then the caller converts its own geometry into device space. Clip calls only narrow a
 * device-space rectangle; they never drop or trim recorded ops.
 */
#include "RecordingContext.h"

#include <sstream>

namespace mxq::test
{

// The transform starts as identity, so until setOrigin or addTransform runs, user and device
// coordinates agree.
RecordingContext::RecordingContext (juce::Rectangle<int> clip)
{
    state.clip = clip;
}

// Keeps only the glyph ops, in recording order; sameText compares these lists index by index, so
// the order matters.
std::vector<DrawOp> RecordingContext::glyphs() const
{
    std::vector<DrawOp> result;

    for (auto& op : ops)
        if (op.kind == DrawOp::Kind::glyph)
            result.push_back (op);

    return result;
}

// The complement of glyphs: every op whose kind is not glyph, again in recording order.
std::vector<DrawOp> RecordingContext::shapes() const
{
    std::vector<DrawOp> result;

    for (auto& op : ops)
        if (op.kind != DrawOp::Kind::glyph)
            result.push_back (op);

    return result;
}

// The translation is applied before the existing transform, so it is measured in the current user
// space. Example: setOrigin ({10, 5}) on an identity transform makes user (0, 0) record as device
// (10, 5), and a second setOrigin ({2, 0}) moves it to (12, 5).
void RecordingContext::setOrigin (juce::Point<int> o)
{
    state.transform = juce::AffineTransform::translation (o).followedBy (state.transform);
}

// Same composition rule as setOrigin: t maps into the current user space, and the existing
// transform then takes the result to device space.
void RecordingContext::addTransform (const juce::AffineTransform& t)
{
    state.transform = t.followedBy (state.transform);
}

// Maps r into device space, rounds it out to whole pixels and intersects it with the clip, so
// clips only shrink until restoreState. Example: origin (10, 5), clip (0, 0, 120, 60) and r (0, 0,
// 200, 200) give device (10, 5, 200, 200) and a new clip of (10, 5, 110, 55).
bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& r)
{
    state.clip = state.clip.getIntersection (r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer());
    return ! state.clip.isEmpty();
}

// Only the list's overall bounds are used, so gaps between its rectangles stay inside the clip.
bool RecordingContext::clipToRectangleList (const juce::RectangleList<int>& list)
{
    return clipToRectangle (list.getBounds());
}

// The clip becomes the box around the path under t, not the path's shape; clipToRectangle then
// adds the current transform, and its result is dropped.
void RecordingContext::clipToPath (const juce::Path& p, const juce::AffineTransform& t)
{
    clipToRectangle (p.getBoundsTransformed (t).getSmallestIntegerContainer());
}

// Tests in device space with the same rounding-out as clipToRectangle, leaving the clip unchanged.
bool RecordingContext::clipRegionIntersects (const juce::Rectangle<int>& r)
{
    return state.clip.intersects (r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer());
}

// The reverse of clipToRectangle: the device clip goes back through the inverted transform.
// Continuing the example, (10, 5, 110, 55) under origin (10, 5) reports (0, 0, 110, 55).
juce::Rectangle<int> RecordingContext::getClipBounds() const
{
    return state.clip.toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
}

// A restore with nothing saved leaves the state as it is.
void RecordingContext::restoreState()
{
    if (! stack.empty())
    {
        state = stack.back();
        stack.pop_back();
    }
}

// Saves first so that endTransparencyLayer, which restores, undoes the opacity change. Opacities
// multiply: a fill at 0.5 inside a 0.4 layer records at about 0.2.
void RecordingContext::beginTransparencyLayer (float opacity)
{
    saveState();
    state.fill.setOpacity (state.fill.getOpacity() * opacity);
}

// The returned reference points into ops and stays valid only until the next append may reallocate
// the vector, so each caller finishes its op before recording another.
DrawOp& RecordingContext::record (DrawOp::Kind kind)
{
    auto& op = ops.emplace_back();
    op.kind = kind;
    op.fill = state.fill;
    op.transform = state.transform;
    op.font = state.font;
    return op;
}

// The second argument is ignored; the rectangle is recorded as a float rect op.
void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool)
{
    fillRect (r.toFloat());
}

// bounds is the axis-aligned box around the transformed rectangle, while path keeps its exact
// transformed outline; under a rotation the two differ.
void RecordingContext::fillRect (const juce::Rectangle<float>& r)
{
    auto& op = record (DrawOp::Kind::rect);
    op.bounds = r.transformedBy (state.transform);
    op.rects.push_back (op.bounds);
    op.path.addRectangle (r);
    op.path.applyTransform (state.transform);
}

// Each rectangle is stored transformed, while the path collects them in user space and is
// transformed once after the loop.
void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
{
    auto& op = record (DrawOp::Kind::rectList);

    for (auto& r : list)
    {
        op.rects.push_back (r.transformedBy (state.transform));
        op.path.addRectangle (r);
    }

    op.path.applyTransform (state.transform);
    op.bounds = list.getBounds().transformedBy (state.transform);
}

// Replaces the transform that record stamped, so transform and anchor describe the whole
// user-to-device mapping with t included.
void RecordingContext::fillPath (const juce::Path& p, const juce::AffineTransform& t)
{
    auto& op = record (DrawOp::Kind::path);
    op.transform = t.followedBy (state.transform);
    op.path = p;
    op.path.applyTransform (op.transform);
    op.bounds = op.path.getBounds();
}

void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& t)
{
    auto& op = record (DrawOp::Kind::image);
    op.transform = t.followedBy (state.transform);
    op.image = image;
    op.bounds = image.getBounds().toFloat().transformedBy (op.transform);
}

// Only the endpoints are transformed; bounds is the box they span, which has zero height for a
// horizontal line.
void RecordingContext::drawLine (const juce::Line<float>& l)
{
    auto& op = record (DrawOp::Kind::line);
    op.line = { l.getStart().transformedBy (state.transform), l.getEnd().transformedBy (state.transform) };
    op.bounds = juce::Rectangle<float> (op.line.getStart(), op.line.getEnd());
}

// A glyph records no outline: bounds is a zero-size box at anchor, the translation of the combined
// transform.
void RecordingContext::drawGlyph (int glyphNumber, const juce::AffineTransform& t)
{
    auto& op = record (DrawOp::Kind::glyph);
    op.transform = t.followedBy (state.transform);
    op.glyph = glyphNumber;
    op.bounds = { op.anchor(), op.anchor() };
}

//==============================================================================
::testing::AssertionResult sameText (const std::vector<DrawOp>& actual, const std::vector<DrawOp>& expected)
{
    // An empty expected list fails outright, so a comparison against nothing can never pass.
    if (expected.empty())
        return ::testing::AssertionFailure() << "the expected drawing has no glyphs";

    // After the counts match, the first mismatching glyph ends the check with a message naming its
    // index.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " glyphs drawn, " << expected.size() << " expected";

    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto& a = actual[i];
        const auto& e = expected[i];

        if (a.glyph != e.glyph)
            return ::testing::AssertionFailure() << "glyph " << i << " is " << a.glyph << ", expected " << e.glyph;

        // Height and horizontal scale may differ by 0.001; typeface name, bold and italic must
        // match exactly. No other font property is compared.
        if (std::abs (a.font.getHeight() - e.font.getHeight()) > 0.001f
            || a.font.getTypefaceName() != e.font.getTypefaceName()
            || a.font.isBold() != e.font.isBold() || a.font.isItalic() != e.font.isItalic()
            || std::abs (a.font.getHorizontalScale() - e.font.getHorizontalScale()) > 0.001f)
            return ::testing::AssertionFailure() << "glyph " << i << " font " << a.font.toString()
                                                 << ", expected " << e.font.toString();

        if (a.colour() != e.colour())
            return ::testing::AssertionFailure() << "glyph " << i << " in " << describe (a.colour())
                                                 << ", expected " << describe (e.colour());

        const auto da = a.transform;
        const auto de = e.transform;

        // Translation may differ by 0.01 and each matrix entry by 0.001; the message shows only
        // the translation, even when a matrix entry failed.
        if (std::abs (da.getTranslationX() - de.getTranslationX()) > 0.01f
            || std::abs (da.getTranslationY() - de.getTranslationY()) > 0.01f
            || std::abs (da.mat00 - de.mat00) > 0.001f || std::abs (da.mat01 - de.mat01) > 0.001f
            || std::abs (da.mat10 - de.mat10) > 0.001f || std::abs (da.mat11 - de.mat11) > 0.001f)
            return ::testing::AssertionFailure() << "glyph " << i << " at (" << da.getTranslationX() << ", "
                                                 << da.getTranslationY() << "), expected ("
                                                 << de.getTranslationX() << ", " << de.getTranslationY() << ")";
    }

    return ::testing::AssertionSuccess();
}

std::vector<juce::Rectangle<float>> outlineRects (juce::Rectangle<float> r, float thickness)
{
    // The order Graphics::drawRect fills them in; empty edges are dropped.
    std::vector<juce::Rectangle<float>> rects;

    // A braced list evaluates left to right and each removeFrom call shrinks r, so bottom comes
    // from what top left, and the sides come from the middle strip. Example: (0, 0, 10, 6) at
    // thickness 2 gives top (0, 0, 10, 2), bottom (0, 4, 10, 2), left (0, 2, 2, 2), right (8, 2,
    // 2, 2). For (0, 0, 10, 3) the sides have no height, so two rects return.
    for (auto edge : { r.removeFromTop (thickness), r.removeFromBottom (thickness),
                       r.removeFromLeft (thickness), r.removeFromRight (thickness) })
        if (! edge.isEmpty())
            rects.push_back (edge);

    return rects;
}

std::string describe (juce::Colour c)
{
    // Alpha first, lower-cased, with a 0x prefix; the tests compare colours against strings in
    // this form.
    return "0x" + c.toDisplayString (true).toLowerCase().toStdString();
}

std::string describe (juce::Rectangle<float> r)
{
    std::ostringstream s;
    s << "(" << r.getX() << ", " << r.getY() << ", " << r.getWidth() << ", " << r.getHeight() << ")";
    return s.str();
}

} // namespace mxq::test
