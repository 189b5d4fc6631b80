/*
 * A thin vertical marker that DataChannelView owns, positions and shows, reading its time from the
 * supplied function on each call.
 */
namespace mxq
{

DataViewCursor::DataViewCursor (DataChannelView& viewToUse, std::function<double()> timeSourceToUse)
    : timeSource (std::move (timeSourceToUse)), view (viewToUse)
{
    setInterceptsMouseClicks (false, false);
}

double DataViewCursor::getTime() const
{
    // Without a source the time is NaN, which updateCursors treats as off the view and hides.
    return timeSource != nullptr ? timeSource() : std::numeric_limits<double>::quiet_NaN();
}

void DataViewCursor::paint (juce::Graphics& g)
{
    g.setColour (Palette::textBright.withAlpha (0.8f));
    g.fillRect (getWidth() / 2, 0, 1, getHeight());
}

} // namespace mxq
