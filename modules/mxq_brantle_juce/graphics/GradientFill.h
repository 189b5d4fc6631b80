#pragma once

namespace mxq
{

/** Sets the fill of g to a vertical gradient across area: colour at the top,
    colour with its brightness multiplied by brightnessFactor at the bottom.
    Only the fill is set; the caller fills whatever shape it wants with it.
*/
void setVerticalGradientFill (juce::Graphics& g,
                              juce::Rectangle<int> area,
                              juce::Colour colour,
                              float brightnessFactor);

} // namespace mxq
