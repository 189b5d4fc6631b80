#pragma once

namespace mxq
{

/** A closed triangle filling the area, pointing up (0), down (1), left (2)
    or right (3): apex first, then the two base points. Any other direction
    gives an empty path.
*/
juce::Path createSmallArrowPath (int direction, juce::Rectangle<float> area);

/** A small button that draws an arrow, optionally on a framed dark face. */
class ButtonWithSmallArrow : public juce::Button
{
public:
    explicit ButtonWithSmallArrow (const juce::String& name = {}, int direction = 1, bool framed = false);

    /** 0 up, 1 down, 2 left, 3 right. */
    int direction;
    bool framed;

protected:
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonWithSmallArrow)
};

} // namespace mxq
