#pragma once

namespace mxq
{

/** How a knob is drawn. Owners may change any field at run time; the next
    repaint uses it.
*/
struct KnobStyle
{
    /** Pixels by which the value ring, and with it the face, sits further
        inside the scale marks. */
    float faceInset = 0.0f;

    /** Pointer thickness at a knob size of 30 pixels; scales with the knob. */
    float pointerThickness = 1.2f;

    /** Thickness of the value ring as a fraction of its outer radius. */
    float ringWidth = 0.12f;

    /** Opacity of the white-to-black shading over the face. */
    float shadingOpacity = 0.5f;

    /** Far end of the long shadow, as a fraction of the face radius. */
    float shadowWidth = 0.75f;

    /** Gives the face a toothed rim. */
    bool gearStyle = false;

    /** Draws a recessed plate with a short pointer, and lets the active end
        marks take the value colour; otherwise a pointer from the centre and
        a soft shadow. */
    bool plateStyle = true;

    /** Kept for products that colour-code their knobs; not drawn. */
    juce::Colour reservedColour = juce::Colours::yellow;

    /** The face; its rim and plate are this colour brightened or darkened. */
    juce::Colour faceColour = juce::Colours::grey.withBrightness (0.2f);

    juce::Colour scaleColour = juce::Colours::grey;

    /** Draws the value ring and shrinks the face to leave room for it. */
    bool showValueRing = true;

    /** Kept for products that need a second switch; not drawn. */
    bool reservedFlag = true;

    /** The gap between ring and face is this times ringWidth times half the
        knob size. */
    float ringGapFactor = 1.2f;
};

} // namespace mxq
