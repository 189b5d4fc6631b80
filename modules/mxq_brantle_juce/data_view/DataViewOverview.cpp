/*
 * Maps times to pixels across the union of the controller's total and visible spans. It draws a
 * subclass's content under a 2-pixel outline of the visible span, and recentres the visible span
 * on the pointer's time when the strip is pressed or dragged. Both conversions use getExtent, so
 * the outline and the pointer share one scale.
 */
namespace mxq
{

DataViewOverview::DataViewOverview (DataViewController& controllerToUse)
    : controller (controllerToUse)
{
}

juce::Range<double> DataViewOverview::getExtent() const
{
    // The min and max keep a span scrolled past the data inside the strip; e.g. total 0–100 and
    // visible 90–120 give an extent of 0–120.
    const auto lo = std::min (controller.getVisibleStart(), controller.getTotalStart());
    const auto hi = std::max (controller.getVisibleEnd(), controller.getTotalEnd());
    return { lo, hi };
}

double DataViewOverview::timeToPixel (double t) const
{
    const auto extent = getExtent();

    if (extent.getLength() == 0.0)
        return 0.0;

    // With an extent of 0–120 on a 240-pixel strip, t = 90 lands at 90 / 120 × 240 = 180.
    return (t - extent.getStart()) / extent.getLength() * getWidth();
}

double DataViewOverview::pixelToTime (double x) const
{
    const auto extent = getExtent();

    if (getWidth() == 0 || extent.getLength() == 0.0)
        return 0.0;

    return extent.getStart() + x / getWidth() * extent.getLength();
}

void DataViewOverview::paint (juce::Graphics& g)
{
    paintContent (g);

    // Without a width or an extent there is no place for the outline.
    if (getWidth() <= 0 || ! (getExtent().getLength() > 0.0))
        return;

    const auto x1 = timeToPixel (controller.getVisibleStart());
    const auto x2 = timeToPixel (controller.getVisibleEnd());

    if (! std::isfinite (x1) || ! std::isfinite (x2))
        return;

    const auto left = (int) x1;
    const auto width = (int) (x2 - x1);

    g.setColour (DataViewColours::find (*this, DataViewColours::dataViewForegroundColourId));
    g.drawRect (juce::Rectangle<float> ((float) left, 0.0f, (float) width, (float) getHeight()), 2.0f);
}

void DataViewOverview::mouseDown (const juce::MouseEvent& e)
{
    controller.centreOnTime (pixelToTime (e.x));
}

void DataViewOverview::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging repeats the press, so the span follows the pointer.
    mouseDown (e);
}

} // namespace mxq
