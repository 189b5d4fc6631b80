namespace mxq
{

void setVerticalGradientFill (juce::Graphics& g,
                              juce::Rectangle<int> area,
                              juce::Colour colour,
                              float brightnessFactor)
{
    // x stays 0 at both ends: a vertical gradient does not depend on it.
    g.setGradientFill (juce::ColourGradient (colour,
                                             0.0f, (float) area.getY(),
                                             colour.withMultipliedBrightness (brightnessFactor),
                                             0.0f, (float) area.getBottom(),
                                             false));
}

} // namespace mxq
