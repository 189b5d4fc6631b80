namespace mxq
{

// Defined in this order on purpose: backgroundDark is derived from background
// while the library loads, so background must already exist.
const juce::Colour Palette::background     { 0xff2e2d2c };
const juce::Colour Palette::backgroundDark { Palette::background.withMultipliedBrightness (0.7f) };
const juce::Colour Palette::text           { 0xffc0c0c0 };
const juce::Colour Palette::textBright     { 0xffffffff };
const juce::Colour Palette::selection      { 0xff884c4f };

} // namespace mxq
