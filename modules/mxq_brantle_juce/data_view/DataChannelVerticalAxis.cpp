namespace mxq
{

namespace
{
    // More labels than any height shows; it only ends a loop whose step has
    // vanished against the values.
    constexpr int maximumLabelSteps = 10000;
}

DataChannelVerticalAxis::DataChannelVerticalAxis (DataChannelView& viewToDescribe, int topMarginToUse)
    : topMargin (topMarginToUse), view (viewToDescribe)
{
}

DataChannelVerticalAxis::~DataChannelVerticalAxis()
{
    // The view must not keep drawing the labels of an axis that is gone.
    if (view.getHoveredAxis() == this)
        view.axisMouseExited();
}

float DataChannelVerticalAxis::valueToY (float value) const
{
    auto* channel = view.getChannel();

    if (channel == nullptr)
        return std::numeric_limits<float>::quiet_NaN();

    const auto area = (float) (getHeight() - topMargin);
    const auto minimum = channel->getMinimum();
    const auto range = (float) (channel->getMaximum() - minimum);
    return area - area * (float) ((value - minimum) / range);
}

double DataChannelVerticalAxis::getNiceStep (int maxLabels, double range)
{
    if (maxLabels <= 0 || ! (range > 0.0) || ! std::isfinite (range))
        return 0.0;

    const auto raw = range / maxLabels;
    const auto power = std::pow (10.0, (int) std::floor (std::log10 (raw)));
    const auto remainder = std::fmod (raw, power);
    return remainder != 0.0 ? raw - remainder + power : raw;
}

double DataChannelVerticalAxis::roundUpToMultiple (double value, double step)
{
    const auto remainder = std::fmod (value, step);
    return remainder != 0.0 ? value - remainder + step : value;
}

void DataChannelVerticalAxis::layoutLabels()
{
    const auto area = getHeight() - topMargin;

    if (area <= 0)
        return;

    labels.clear();

    auto* channel = view.getChannel();

    if (channel == nullptr)
        return;

    const auto maximum = channel->getMaximum();
    const auto minimum = channel->getMinimum();
    const auto step = getNiceStep (getMaxLabelCount(), std::abs (maximum - minimum));

    // No range, no room for a label, or values beyond doubles: no labels.
    if (! (step > 0.0) || ! std::isfinite (step) || ! std::isfinite (maximum) || ! std::isfinite (minimum))
        return;

    const auto top = roundUpToMultiple (maximum, step);

    // Each value from the top rather than by repeated subtraction, so that
    // rounding leaves no 1e-16 where 0 belongs and a vanishing step still ends.
    for (int k = 0; k < maximumLabelSteps; ++k)
    {
        auto value = top - k * step;

        if (std::abs (value) < step * 1.0e-6)
            value = 0.0;

        const auto y = valueToY ((float) value);

        if (! (y < (float) area))
            break;

        if (y >= 0.0f)
            labels.add ({ (int) std::round (y), juce::String (value, 0) });
    }
}

void DataChannelVerticalAxis::paint (juce::Graphics& g)
{
    auto* channel = view.getChannel();

    if (channel == nullptr)
        return;

    const auto width = (float) getWidth();

    g.setColour (channel->getColour());
    g.setFont (12.0f);
    g.drawText (channel->getName(), juce::Rectangle<int> (0, 0, getWidth(), topMargin), juce::Justification::right, true);

    for (const auto& label : labels)
    {
        const auto yy = (float) (topMargin + label.y) + 0.5f;

        g.setColour (Palette::background.contrasting (0.2f));
        g.drawLine (0.0f, yy, width, yy, 1.0f);

        g.setColour (Palette::text);
        g.drawText (label.text, juce::Rectangle<int> (0, (int) yy + 2, (int) width, 12), juce::Justification::right, false);

        g.setColour (channel->getColour());
        g.drawLine (width - 4.0f, yy, width, yy, 1.0f);
    }
}

void DataChannelVerticalAxis::mouseEnter (const juce::MouseEvent&)
{
    view.axisMouseEntered (this);
}

void DataChannelVerticalAxis::mouseExit (const juce::MouseEvent&)
{
    view.axisMouseExited();
}

} // namespace mxq
