#pragma once

namespace mxq
{

/** A hardware-style push button: a dark bevelled body in one of eight
    outline shapes, an indicator lamp that lights while the button is on
    (optionally blinking), a faint glow around the lit lamp, and a caption of
    one or two lines (split at the first space).

    Every shape is worked out in resized() and kept; painting only fills and
    strokes them. After changing the style, call resized() to rebuild them.
*/
class PushButton : public juce::Button,
                   private juce::Timer
{
public:
    struct Style
    {
        Style();

        juce::Colour textHoverColour;
        juce::Colour textColour;
        juce::Colour outlineColour;
        juce::Colour faceColour;

        /** The lit lamp, its glow, and the caption of a lit style-3 button. */
        juce::Colour indicatorColour;

        /** Outline: 0 rectangle, 1 rounded rectangle, 2 and 3 triangles
            pointing left and right, 4 and 5 tags pointing left and right,
            6 and 7 with the left or right end rounded; anything else draws no
            body. */
        int shape = 1;

        juce::Font font;

        /** Lamp: 0 none, 1 small dot at the left, 2 bar at the top, 3 no lamp
            but the caption lights. */
        int indicator = 2;

        /** The lit lamp blinks, 250 ms on and 250 ms off. */
        bool animate = false;
    };

    PushButton();
    ~PushButton() override;

    void resized() override;

    /** Draws the caption into the given area, in the colour already set. */
    virtual void drawButtonContent (juce::Graphics&, juce::Rectangle<float> area);

    Style style;

    /** Lights the lamp as if the button were on. */
    bool forceLit = false;

    //==========================================================================
    // The prepared shapes, for owners that draw extra layers on top.
    const juce::Path& getIndicatorPath() const noexcept   { return indicatorPath; }
    const juce::Path& getOutlinePath() const noexcept     { return outlinePath; }
    const juce::Path& getFacePath() const noexcept        { return facePath; }
    const juce::Path& getInnerPath() const noexcept       { return innerPath; }
    juce::Rectangle<float> getBodyArea() const noexcept   { return bodyArea; }
    juce::Rectangle<float> getTextArea() const noexcept   { return textArea; }
    float getBevelSpread() const noexcept                 { return bevelSpread; }
    int getFrameCounter() const noexcept                  { return frameCounter; }
    bool isBlinking() const noexcept                      { return isTimerRunning(); }

    /** Whether the lamp shows lit in the current frame. */
    bool isLit() const noexcept;

protected:
    void paintButton (juce::Graphics&, bool mouseOver, bool pressed) override;

    void drawBody (juce::Graphics&, bool pressed);
    void drawCaption (juce::Graphics&, bool mouseOver, bool lit);
    void drawGlow (juce::Graphics&);

private:
    void timerCallback() override;
    void buildOutline (juce::Rectangle<float> body);
    void buildIndicator (juce::Rectangle<float> body);

    juce::Path indicatorPath;
    juce::Path outlinePath;
    juce::Path innerPath;
    juce::Path facePath;
    juce::Rectangle<float> bodyArea;
    juce::Rectangle<float> textArea;
    juce::ColourGradient upGradient;
    juce::ColourGradient downGradient;
    float bevelSpread = 0.0f;
    int frameCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PushButton)
};

} // namespace mxq
