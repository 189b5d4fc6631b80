#pragma once

namespace mxq
{

/** The colour ids of the data view's components and the colours they fall
    back on. LookAndFeelMX registers these defaults; with any other
    look-and-feel, find() still answers without JUCE's missing-colour assertion.
*/
struct DataViewColours
{
    enum ColourIds
    {
        dataViewBackgroundColourId = 0x2d10000, // ruler background and label boxes
        dataViewForegroundColourId = 0x2d10001  // ruler labels, overview outline
    };

    static const juce::Colour defaultBackground;
    static const juce::Colour defaultForeground;

    /** The component's own colour for the id, else its look-and-feel's, else
        the default. Parents are not consulted. */
    static juce::Colour find (const juce::Component&, int colourId);
};

} // namespace mxq
