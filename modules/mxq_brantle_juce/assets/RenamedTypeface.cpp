/*
 * Passes the new name and style to the juce::Typeface base, and forwards every metric and glyph
 * request to the wrapped source, so text looks and measures exactly as with the source. The
 * wrapper keeps the source alive through its reference-counted pointer. Every method dereferences
 * the source, so it must not be null, and only debug builds check this.
 */
namespace mxq
{

RenamedTypeface::RenamedTypeface (const juce::String& newName, const juce::String& newStyle, juce::Typeface::Ptr glyphSource)
    : juce::Typeface (newName, newStyle),
      source (std::move (glyphSource))
{
    jassert (source != nullptr);
}

float RenamedTypeface::getAscent() const                  { return source->getAscent(); }
float RenamedTypeface::getDescent() const                 { return source->getDescent(); }
float RenamedTypeface::getHeightToPointsFactor() const    { return source->getHeightToPointsFactor(); }
// Widths come from the source, so layout under the new name matches layout with the source.
float RenamedTypeface::getStringWidth (const juce::String& text)   { return source->getStringWidth (text); }
bool RenamedTypeface::isHinted() const                    { return source->isHinted(); }

void RenamedTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    source->getGlyphPositions (text, glyphs, xOffsets);
}

bool RenamedTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    return source->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* RenamedTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    // The source applies its own hinting; going through the base class here
    // would hint a second time with measurements taken from this wrapper.
    return source->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}

} // namespace mxq
