#pragma once

namespace mxq
{

/** A named, coloured point on a data view's time axis. Flags on the ruler
    hold markers through juce::WeakReference, so a flag outliving its marker
    simply draws nothing.
*/
class DVMarker
{
public:
    DVMarker (double timeToUse, juce::Colour colourToUse, const juce::String& nameToUse)
        : time (timeToUse), colour (colourToUse), name (nameToUse) {}

    virtual ~DVMarker() = default;

    juce::Colour getColour() const  { return colour; }
    juce::String getName() const    { return name; }

    /** Written directly by a flag's drag. */
    double time;
    juce::Colour colour;
    juce::String name;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (DVMarker)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DVMarker)
};

} // namespace mxq
