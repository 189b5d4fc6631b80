#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace mxq::test
{

/** One thing a RecordingContext was asked to draw, in device coordinates. */
struct DrawOp
{
    enum class Kind { rect, rectList, path, image, line, glyph };

    Kind kind = Kind::rect;
    juce::FillType fill;                    // the fill in force, opacity included
    juce::AffineTransform transform;        // user space to device space for this op
    juce::Rectangle<float> bounds;          // device-space bounds of what was drawn
    std::vector<juce::Rectangle<float>> rects; // rect and rectList
    juce::Path path;                        // path, already in device space
    juce::Image image;                      // image
    juce::Line<float> line;                 // line
    int glyph = 0;                          // glyph
    juce::Font font;                        // the font in force

    juce::Colour colour() const             { return fill.colour; }
    bool isSolid() const                    { return fill.isColour(); }
    const juce::ColourGradient* gradient() const { return fill.gradient.get(); }
    juce::Point<float> anchor() const       { return { transform.getTranslationX(), transform.getTranslationY() }; }
};

/** A graphics context that draws nothing and records every fill, stroke
    (JUCE strokes by filling), image and glyph with its colour and geometry.
*/
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    explicit RecordingContext (juce::Rectangle<int> clip = { 0, 0, 2000, 2000 });

    std::vector<DrawOp> ops;

    std::vector<DrawOp> glyphs() const;
    std::vector<DrawOp> shapes() const;     // everything but glyphs

    //==============================================================================
    bool isVectorDevice() const override                                 { return false; }
    void setOrigin (juce::Point<int>) override;
    void addTransform (const juce::AffineTransform&) override;
    float getPhysicalPixelScaleFactor() override                         { return 1.0f; }

    bool clipToRectangle (const juce::Rectangle<int>&) override;
    bool clipToRectangleList (const juce::RectangleList<int>&) override;
    void excludeClipRectangle (const juce::Rectangle<int>&) override     {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override                                    { return state.clip.isEmpty(); }

    void saveState() override                                            { stack.push_back (state); }
    void restoreState() override;
    void beginTransparencyLayer (float opacity) override;
    void endTransparencyLayer() override                                 { restoreState(); }

    void setFill (const juce::FillType& f) override                      { state.fill = f; }
    void setOpacity (float opacity) override                             { state.fill.setOpacity (opacity); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>&, bool) override;
    void fillRect (const juce::Rectangle<float>&) override;
    void fillRectList (const juce::RectangleList<float>&) override;
    void fillPath (const juce::Path&, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;
    void drawLine (const juce::Line<float>&) override;

    void setFont (const juce::Font& f) override                          { state.font = f; }
    const juce::Font& getFont() override                                 { return state.font; }
    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Rectangle<int> clip;          // device space
        juce::FillType fill { juce::Colours::black };
        juce::Font font;
    };

    DrawOp& record (DrawOp::Kind);

    State state;
    std::vector<State> stack;
};

/** Glyphs are compared by number, font, colour and position; two drawings of
    the same text in the same place, font and colour give the same list.
*/
::testing::AssertionResult sameText (const std::vector<DrawOp>& actual, const std::vector<DrawOp>& expected);

/** What drawing `draw` into a fresh recorder records; handy for building the
    expected side of a comparison with JUCE's own text and shape calls.
*/
template <typename Fn>
std::vector<DrawOp> recordWith (Fn&& draw, juce::Rectangle<int> clip = { 0, 0, 2000, 2000 })
{
    RecordingContext context (clip);
    juce::Graphics g (context);
    draw (g);
    return context.ops;
}

/** The four edge rectangles Graphics::drawRect fills for an outline. */
std::vector<juce::Rectangle<float>> outlineRects (juce::Rectangle<float> r, float thickness);

std::string describe (juce::Colour);
std::string describe (juce::Rectangle<float>);

} // namespace mxq::test

namespace juce
{
    // Readable values in test failures.
    inline void PrintTo (const Rectangle<float>& r, std::ostream* os)  { *os << r.toString(); }
    inline void PrintTo (const Rectangle<int>& r, std::ostream* os)    { *os << r.toString(); }
    inline void PrintTo (const Colour& c, std::ostream* os)            { *os << "0x" << c.toDisplayString (true).toLowerCase(); }
    template <typename T>
    void PrintTo (const Point<T>& p, std::ostream* os)                 { *os << p.toString(); }
}
