#pragma once

namespace mxq
{

/** A source of values that a DataChannelView plots: one (low, high) pair per
    pixel column, plus the channel's colour, name and value range.
*/
class DataChannel
{
public:
    virtual ~DataChannel() = default;

    /** Appends one (low, high) pair for each of count columns; pair i belongs
        to the column that shows the time start + i * step. The view draws only
        as many columns as there are pairs. */
    virtual void getData (std::vector<std::pair<float, float>>& data, double start, double step, int count) = 0;

    /** True makes the view draw vertical bars instead of a line at this time per pixel. */
    virtual bool prefersBars (double step) = 0;

    virtual juce::Colour getColour() = 0;
    virtual juce::String getName() = 0;

    /** The value range the view and its axis map onto their height. */
    virtual double getMaximum() = 0;
    virtual double getMinimum() = 0;
};

} // namespace mxq
