/*
 * Looks up the data view's colours: a colour set on the component or on its look-and-feel wins,
 * otherwise a fixed palette default is used.
 */
namespace mxq
{

const juce::Colour DataViewColours::defaultBackground { Palette::background };
const juce::Colour DataViewColours::defaultForeground { Palette::text };

juce::Colour DataViewColours::find (const juce::Component& component, int colourId)
{
    if (component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId))
        return component.findColour (colourId);

    // Any id other than the background id gets the foreground default.
    return colourId == dataViewBackgroundColourId ? defaultBackground : defaultForeground;
}

} // namespace mxq
