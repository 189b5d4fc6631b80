#pragma once

namespace mxq
{

class Knob;

/** The look-and-feel each Knob owns: draws the knob as a stack of layers
    (scale marks, long shadow, face with rim highlight and shading, plate or
    soft shadow, pointer and value ring). Everything other than rotary
    sliders comes from LookAndFeelMX.

    A plain juce::Slider given this look-and-feel draws nothing.
*/
class KnobLaf : public LookAndFeelMX
{
public:
    KnobLaf();
    ~KnobLaf() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    /** The shapes worked out for the last size and style drawn. */
    const KnobGeometry& getGeometry() const noexcept     { return geometry; }

    int getNumCachedShadows() const noexcept             { return shadowCache.size(); }

    /** The cache drops its oldest entries once it holds more than this. */
    static constexpr int maxCachedShadows = 40;

private:
    struct CachedShadow
    {
        juce::Image image;
        int width = 0, height = 0;
    };

    void computeGeometry();

    void drawScale (juce::Graphics&, const KnobStyle&, bool enabled);
    void drawLongShadow (juce::Graphics&);
    void drawFace (juce::Graphics&, const KnobStyle&);
    void drawPlainPointer (juce::Graphics&);
    void drawRimHighlight (juce::Graphics&);
    void drawFaceShading (juce::Graphics&, const KnobStyle&);
    void drawCachedShadow (juce::Graphics&);
    void drawPlate (juce::Graphics&, const KnobStyle&);
    void drawShortPointer (juce::Graphics&);
    void drawValueRing (juce::Graphics&, const KnobStyle&, bool enabled);

    juce::OwnedArray<CachedShadow> shadowCache;
    bool highlighted = false;
    float knobLeft = 0, knobTop = 0, knobWidth = 0, knobHeight = 0;
    int lastAreaWidth = -1, lastAreaHeight = -1;
    juce::Colour pointerColour = juce::Colours::lightgrey;
    juce::Colour faceColour = juce::Colours::transparentBlack;
    juce::Colour valueColour = juce::Colours::transparentBlack;
    KnobGeometry geometry;
    KnobStyle geometryStyle;      // the style the geometry was worked out for
    KnobValueArc arc;
    Knob* currentKnob = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobLaf)
};

} // namespace mxq
