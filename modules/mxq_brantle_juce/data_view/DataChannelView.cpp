/*
 * Draws one channel's values over the controller's visible span and turns mouse drags into a
 * selection. paint goes through paintArea to drawGrid, drawData and drawSelection in that order,
 * so the data lies over the grid and the selection band lies over both. drawData asks the channel
 * for value pairs only when its cache key changes, maps them to rows with valueToY, and records
 * each line-mode column's high value for getColumnValue. The controller's listener calls and
 * resized reposition the owned cursors through updateCursors. mouseDrag and mouseUp write the
 * selection through timeAtPixel, and the selecting flag tells a drag from a click.
 */
namespace mxq
{

namespace
{
    // Values far outside the plot are drawn at this distance at most: the
    // renderer works in fixed point and must not see astronomic coordinates.
    constexpr float farOutside = 1.0e6f;

    // Clamps both ways, so -1e9 becomes -1e6; callers check that the value is finite before
    // calling.
    float limitCoordinate (float y)
    {
        return juce::jlimit (-farOutside, farOutside, y);
    }
}

DataChannelView::DataChannelView (DataViewController& controllerToUse, DataViewSelection* selectionToUse,
                                  DataChannel* channelToShow)
    : channel (channelToShow), controller (controllerToUse), selection (selectionToUse)
{
    // The controller keeps this pointer until the destructor removes it, so the controller must
    // outlive the view.
    controller.addListener (this);
}

DataChannelView::~DataChannelView()
{
    // Unregistering first means the controller no longer holds a pointer to this view while the
    // rest of it is torn down.
    controller.removeListener (this);
    cursors.clear (true); // from the last to the first
}

void DataChannelView::setChannel (DataChannel* newChannel)
{
    channel = newChannel;
    // The cached pairs belong to the previous channel, so the next paint has to fetch again even
    // if the span has not moved.
    invalidateCache();
    repaint();
}

DataViewCursor* DataChannelView::addCursor (std::function<double()> timeSource)
{
    auto* added = cursors.add (new DataViewCursor (*this, std::move (timeSource)));
    // Added hidden; updateCursors decides whether it shows and where.
    addChildComponent (added);
    updateCursors();
    return added;
}

//==============================================================================
void DataChannelView::paint (juce::Graphics& g)
{
    paintArea (g, getLocalBounds());
}

void DataChannelView::paintArea (juce::Graphics& g, juce::Rectangle<int> area)
{
    drawGrid (g, area);

    if (channel != nullptr)
    {
        g.setColour (channel->getColour());
        drawData (g, area);
    }

    drawSelection (g);
}

void DataChannelView::drawGrid (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (timeGridMode == 0)
    {
        if (auto* ruler = controller.getRuler())
        {
            for (const auto& tick : ruler->getTicks())
            {
                // Rounding and then adding 0.5 puts the one-pixel line on the centre of a pixel
                // column, so it is drawn crisp; a tick at 12.3 is drawn at 12.5.
                const auto x = (float) std::round (tick.position) + 0.5f;
                g.setColour (Palette::background.contrasting (tick.isMajor ? 0.2f : 0.1f));
                g.drawLine (x, (float) area.getY(), x, (float) area.getHeight());
            }
        }
    }

    // The label y values are measured from the top of the axis's value area, so each one is
    // shifted down by the area's top.
    if (hoveredAxis != nullptr && axisHovered)
    {
        g.setColour (Palette::background.contrasting (0.2f));

        for (const auto& label : hoveredAxis->getLabels())
        {
            const auto y = (float) label.y + (float) area.getY() + 0.5f;
            g.drawLine (0.0f, y, (float) getWidth(), y, 1.0f);
        }
    }
}

void DataChannelView::drawData (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto width = area.getWidth();
    const auto visibleStart = controller.getVisibleStart();
    const auto span = controller.getVisibleLength();

    // The negated comparison also rejects a NaN span.
    if (channel == nullptr || width <= 0 || ! (span > 0.0) || ! std::isfinite (span) || ! std::isfinite (visibleStart))
        return;

    const auto top = (float) area.getY();
    const auto height = (float) area.getHeight();
    // Time per pixel column: a span of 100 over 200 pixels gives 0.5.
    const auto step = span / width;

    // Nothing is drawn past the end of the data.
    auto columns = width;

    // Example: start 0, span 100, width 50, so step 2; with totalEnd 30, untilEnd is trunc(30 / 2)
    // = 15, and only 15 columns are drawn.
    if (controller.getVisibleEnd() > controller.getTotalEnd())
    {
        const auto untilEnd = std::trunc ((controller.getTotalEnd() - visibleStart) / step);
        columns = std::isfinite (untilEnd) ? (int) juce::jlimit (0.0, (double) width, untilEnd) : 0;
    }

    // The cache key is the start, step and width; setChannel and invalidateCache clear cacheValid,
    // which forces a fetch.
    const auto cacheHit = cacheValid && visibleStart == cachedStart && step == cachedStep && width == cachedCount;

    if (! cacheHit)
    {
        data.clear();
        data.reserve ((size_t) width);
        channel->getData (data, visibleStart, step, width);
        cachedStart = std::trunc (visibleStart);
        cachedStep = std::trunc (step);
        cachedCount = width;
        cacheValid = true;
    }

    g.setColour (channel->getColour());
    // Sized to the width so that getColumnValue has a slot for every column.
    columnValues.resize ((size_t) width, 0.0);

    const auto range = channel->getMaximum() - channel->getMinimum();

    // A channel without a value range has no place on the height to draw at.
    if (! (range != 0.0) || ! std::isfinite (range))
        return;

    // data.size() is capped at the int maximum before the cast, so the count cannot wrap negative.
    const auto count = std::min (columns, (int) std::min (data.size(), (size_t) std::numeric_limits<int>::max()));

    if (channel->prefersBars (step))
    {
        g.setColour (juce::Colour (barColour));

        for (int i = 0; i < count; ++i)
        {
            const auto x = (float) (area.getX() + i);
            // The low value maps to the larger y. Moving it down half a pixel and the high value
            // up half a pixel gives a column whose low equals its high a one-pixel bar instead of
            // none.
            const auto yLow = valueToY (data[(size_t) i].first, height) + top + 0.5f;
            const auto yHigh = valueToY (data[(size_t) i].second, height) + top - 0.5f;

            if (std::isfinite (yLow) && std::isfinite (yHigh) && yLow > yHigh)
            {
                const auto y1 = limitCoordinate (yHigh), y2 = limitCoordinate (yLow);
                g.fillRect (juce::Rectangle<float> (x, y1, 1.0f, y2 - y1));
            }
        }

        return;
    }

    juce::Path line;
    // The rounded rows of the previous column, used to join neighbouring columns into one stroke.
    float prevLowRow = 0.0f, prevHighRow = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const auto high = data[(size_t) i].second;
        const auto xc = (float) (area.getX() + i) + 0.5f;
        auto yLow = valueToY (data[(size_t) i].first, height) + top;
        auto yHigh = valueToY (data[(size_t) i].second, height) + top;

        columnValues[(size_t) i] = high;

        // Setting both previous rows to NaN works because NaN compares unequal to every row, so
        // neither join case below can fire for the next column.
        if (! std::isfinite (yLow) || ! std::isfinite (yHigh))
        {
            // A gap: the next column joins nothing.
            prevLowRow = prevHighRow = std::numeric_limits<float>::quiet_NaN();
            continue;
        }

        // After clamping, the cases below pick the segment. If this low row meets the previous
        // high row, the stroke runs down-left to up-right; if this high row meets the previous low
        // row, it runs the other way. If both ends share one pixel row, a one-pixel step is drawn.
        // Otherwise a vertical stroke spans the column.
        yLow = limitCoordinate (yLow);
        yHigh = limitCoordinate (yHigh);

        // Rows compared as whole numbers, without converting to int.
        if (std::round (yLow) == prevHighRow)
            line.addLineSegment ({ xc, yLow, xc + 1.0f, yHigh }, 2.0f);
        else if (std::round (yHigh) == prevLowRow)
            line.addLineSegment ({ xc + 1.0f, yLow, xc, yHigh }, 2.0f);
        else if (std::trunc (yLow) == std::trunc (yHigh))
            line.addLineSegment ({ xc, yLow, xc + 1.0f, yHigh }, 2.0f);
        else
            line.addLineSegment ({ xc, yLow, xc, yHigh }, 2.0f);

        prevLowRow = std::round (yLow);
        prevHighRow = std::round (yHigh);
    }

    // The path is filled only when it has segments and the clip leaves something to draw on.
    if (! g.isClipEmpty() && ! line.isEmpty())
        g.fillPath (line);
}

void DataChannelView::drawSelection (juce::Graphics& g)
{
    if (selection == nullptr || ! selection->isActive())
        return;

    const auto edges = getSelectionEdges (selection->getRange());

    // A selection reaching far off the view maps to huge or infinite x: only
    // the part over the view is filled, cut a little outside it.
    const auto width = (float) getWidth();
    // Example: width 200, edges -5000 and 50 give left -2 and right 50; an infinite edge is cut
    // the same way.
    const auto left = juce::jlimit (-2.0f, width + 2.0f, edges.getStart());
    const auto right = juce::jlimit (-2.0f, width + 2.0f, edges.getEnd());

    if (right - left > 0.0f && getHeight() > 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        // The band is widened to whole pixels, so a fractional edge shades its whole column.
        g.fillRect (juce::Rectangle<float> (left, 0.0f, right - left, (float) getHeight()).getSmallestIntegerContainer());
    }
}

//==============================================================================
float DataChannelView::valueToY (float value, float height) const
{
    if (channel == nullptr)
        return std::numeric_limits<float>::quiet_NaN();

    const auto minimum = channel->getMinimum();
    const auto range = (float) (channel->getMaximum() - minimum);
    // Example: minimum 0, maximum 10, height 100; value 5 gives 100 - 100 * 0.5 = 50 and value 10
    // gives 0.
    return height - height * (float) ((value - minimum) / range);
}

juce::Rectangle<float> DataChannelView::getSelectionArea (juce::Range<double> times) const
{
    const auto edges = getSelectionEdges (times);
    return { edges.getStart(), 0.0f, edges.getEnd() - edges.getStart(), (float) getHeight() };
}

juce::Range<float> DataChannelView::getSelectionEdges (juce::Range<double> times) const
{
    const auto width = getWidth();
    const auto span = controller.getVisibleLength();

    // The empty range has zero length, so drawSelection fills nothing.
    if (width <= 0 || ! (span > 0.0))
        return {};

    const auto s = span / width;
    return { (float) ((times.getStart() - controller.getVisibleStart()) / s),
             (float) ((times.getEnd() - controller.getVisibleStart()) / s) };
}

double DataChannelView::getColumnValue (int column) const
{
    // Filled by the last line-mode paint; bar mode does not write them.
    if (column >= 0 && (size_t) column < columnValues.size())
        return columnValues[(size_t) column];

    return 0.0;
}

double DataChannelView::timeAtPixel (int x) const
{
    const auto width = getWidth();

    if (width <= 0)
        return controller.getVisibleStart();

    // Example: start 50, span 100, width 200; pixel 40 gives 100 / 200 * 40 + 50 = 70.
    return controller.getVisibleLength() / width * x + controller.getVisibleStart();
}

void DataChannelView::axisMouseEntered (DataChannelVerticalAxis* axis)
{
    hoveredAxis = axis;
    axisHovered = true;
    repaint();
}

void DataChannelView::axisMouseExited()
{
    axisHovered = false;
    hoveredAxis = nullptr;
    repaint();
}

//==============================================================================
void DataChannelView::updateCursors()
{
    const auto active = selection != nullptr && selection->isActive();
    const auto width = getWidth();
    const auto height = getHeight();
    const auto span = controller.getVisibleLength();

    for (auto* each : cursors)
    {
        // Without an active selection, a width, a height or a positive span, every cursor is
        // hidden.
        if (! active || width <= 0 || height <= 0 || ! (span > 0.0))
        {
            each->setVisible (false);
            continue;
        }

        const auto x = (each->getTime() - controller.getVisibleStart()) / (span / width);

        // Its truncated pixel must lie on the view: from just left of 0 to just before the width.
        if (std::isfinite (x) && x > -1.0 && x < width)
        {
            // The cursor is five pixels wide and paints its middle column. Time 5 with start 0,
            // span 100 and width 200 gives x = 10, bounds from 8 to 13 and a line at pixel 10.
            each->setBounds ((int) (x - 2.0), 0, 5, height);
            each->setVisible (true);
        }
        else
        {
            each->setVisible (false);
        }
    }
}

void DataChannelView::resized()
{
    updateCursors();
}

void DataChannelView::visibleRangeChanged()
{
    updateCursors();
    repaint();
}

void DataChannelView::selectionChanged()
{
    updateCursors();
    repaint();
}

void DataChannelView::mouseDown (const juce::MouseEvent&)
{
}

void DataChannelView::mouseDrag (const juce::MouseEvent& e)
{
    if (selection == nullptr || ! e.mouseWasDraggedSinceMouseDown())
        return;

    if (! selecting)
    {
        // The selection starts where the mouse went down, so the distance already dragged before
        // this first event is not lost.
        const auto t0 = timeAtPixel (e.getMouseDownX());
        selection->setStart (t0);
        selection->setEnd (t0);
        // Leaving follow mode stops the span moving under the drag, and the forced notification
        // makes every view repaint even when the span stays put.
        controller.stopFollowingAndNotify();
        selecting = true;
    }
    else
    {
        selection->setEnd (timeAtPixel (e.x));
    }
}

void DataChannelView::mouseUp (const juce::MouseEvent& e)
{
    if (selection != nullptr)
    {
        // A release after a drag fixes the final end; a release with no drag clears an active
        // selection, which is how a click removes it.
        if (selecting)
            selection->setEnd (timeAtPixel (e.x));
        else if (selection->isActive())
            selection->clear();
    }

    // Reset so that the next press starts a new gesture.
    selecting = false;
}

} // namespace mxq
