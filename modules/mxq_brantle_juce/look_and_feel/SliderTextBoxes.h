#pragma once

namespace mxq
{

/** The value box of every slider drawn with LookAndFeelMX, except vertical bar
    sliders. The wheel is swallowed here so that scrolling a panel past a
    knob's value never changes the knob.
*/
class LookAndFeelMX::SliderLabelComp : public juce::Label
{
public:
    SliderLabelComp();

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelComp)
};

/** The value box of a vertical bar slider. The box covers the whole bar, so it
    lights up under the mouse to show that the bar can be dragged.
*/
class SliderLabelCompVerticalBar : public juce::Label
{
public:
    SliderLabelCompVerticalBar();
    ~SliderLabelCompVerticalBar() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelCompVerticalBar)
};

} // namespace mxq
