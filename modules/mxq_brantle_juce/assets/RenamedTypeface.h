#pragma once

namespace mxq
{

/** A typeface that draws with another typeface's glyphs but answers to a
    name and style of its own.

    A juce::Font made from a typeface takes the typeface's name, so this is
    how a font can carry an embedded face while still reporting the family
    name the framework's code and tests ask for (for example "Segoe UI" drawn
    with a freely licensed stand-in on systems that lack it).
*/
class RenamedTypeface final : public juce::Typeface
{
public:
    RenamedTypeface (const juce::String& name, const juce::String& style, juce::Typeface::Ptr glyphSource);

    juce::Typeface::Ptr getGlyphSource() const noexcept    { return source; }

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    juce::Typeface::Ptr source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenamedTypeface)
};

} // namespace mxq
