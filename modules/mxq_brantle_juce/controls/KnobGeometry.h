#pragma once

namespace mxq
{

/** The knob's shapes and sizes that depend only on where its square lies and
    on its style. Worked out again when the size or one of the style fields
    they use changes, and kept between paints.

    Angles are in radians, clockwise from 12 o'clock, as JUCE's rotary
    sliders measure them.
*/
struct KnobGeometry
{
    // The knob's fixed directions, the four diagonals. pi is taken as 3.141
    // here, and the shapes were tuned with it.
    static constexpr float upperRight      = 0.78525f;
    static constexpr float lowerRight      = 2.35575f;
    static constexpr float lowerLeft       = 3.92625f;
    static constexpr float upperLeft       = 5.49675f;
    static constexpr float upperRightAgain = 7.06725f;   // once round, for arcs through 12 o'clock

    /** The point at the given angle and distance from a centre. */
    static juce::Point<float> pointAt (juce::Point<float> centre, float angle, float distance) noexcept;

    /** The two points where lines from an outside point touch a circle. When
        the point lies inside the circle, the circle points at the angles 1
        and 2 stand in for them.
    */
    static std::pair<juce::Point<float>, juce::Point<float>> tangentPoints (juce::Point<float> from,
                                                                            juce::Point<float> centre,
                                                                            float radius) noexcept;

    /** Works out everything for a knob square of the given size whose top-left
        corner is (left, top). A size below 0 counts as 0.
    */
    static KnobGeometry compute (float left, float top, float size, const KnobStyle&);

    /** Whether two styles give the same shapes: they differ at most in what
        is read at every paint (colours, shading, plate style).
    */
    static bool sameShapes (const KnobStyle&, const KnobStyle&) noexcept;

    juce::Point<float> getCentre() const noexcept   { return { centreX, centreY }; }

    float centreX = 0, centreY = 0;
    float scale = 1, lineScale = 1, pointerWidth = 1;
    float faceRadius = 0;

    juce::Rectangle<float> knobSquare, ringArea, faceArea;

    juce::Path shadowPath, gearPath, rimHighlightPath;
    juce::ColourGradient rimHighlightGradient;
};

/** Where a knob's value lies on its arc. */
struct KnobValueArc
{
    /** The value's arc for a proportion of the range from 0 to 1. A bipolar
        arc starts from the middle of the range.
    */
    static KnobValueArc forPosition (float sliderPos, float startAngle, float endAngle, bool bipolar) noexcept;

    /** Whether scale mark i (0 to 20) is drawn as a dot rather than a tick. */
    static bool isDot (int mark, bool bipolar) noexcept;

    /** Whether dot i is lit by this arc. */
    bool lightsDot (int mark) const noexcept;

    float start = 0, end = 0;
    float origin = 0, angle = 0;
    bool bipolar = false;
};

} // namespace mxq
