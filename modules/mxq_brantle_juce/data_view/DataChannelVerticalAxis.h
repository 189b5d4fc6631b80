#pragma once

namespace mxq
{

/** The value axis beside a channel view: the channel's name in a strip at
    the top and, below it, value labels at round steps with short ticks and
    faint lines. While the mouse is over it, the view draws the same label
    positions as grid lines across the plot.

    Labels are laid out on every resize. A channel whose maximum equals its
    minimum, or an axis under 30 pixels tall, gets none.
*/
class DataChannelVerticalAxis : public juce::Component
{
public:
    struct AxisLabel
    {
        int y = 0;          // from the top of the value area, below the name strip
        juce::String text;
    };

    DataChannelVerticalAxis (DataChannelView& viewToDescribe, int topMarginToUse = 20);
    ~DataChannelVerticalAxis() override;

    /** Height of the name strip; the value area runs from here to the bottom. */
    int topMargin;

    const juce::Array<AxisLabel>& getLabels() const noexcept   { return labels; }

    /** The value's y in the value area: the maximum at 0, the minimum at its bottom. */
    float valueToY (float value) const;

    /** The smallest of 1, 2 … 9 or 10 times a power of ten not below range / maxLabels;
        0 when there is no such step. */
    static double getNiceStep (int maxLabels, double range);

    /** The value rounded up to a multiple of step (unchanged when it is one). */
    static double roundUpToMultiple (double value, double step);

    /** One label per 30 pixels of the whole height. */
    int getMaxLabelCount() const noexcept                       { return getHeight() / 30; }

    void layoutLabels();

    void resized() override                                     { layoutLabels(); }
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::Array<AxisLabel> labels;
    DataChannelView& view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataChannelVerticalAxis)
};

} // namespace mxq
