#pragma once

namespace mxq
{

class DataChannelView;

/** A thin marker line on a channel view at a time its time source supplies.
    The view shows its cursors only while a selection exists, 5 pixels wide
    and centred on their time. Cursors let mouse events through to the view.
*/
class DataViewCursor : public juce::Component
{
public:
    DataViewCursor (DataChannelView& viewToUse, std::function<double()> timeSourceToUse);

    /** The cursor's current time; NaN without a time source. */
    double getTime() const;

    DataChannelView& getView() const noexcept   { return view; }

    void paint (juce::Graphics&) override;

    std::function<double()> timeSource;

private:
    DataChannelView& view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DataViewCursor)
};

} // namespace mxq
