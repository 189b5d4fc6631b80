#pragma once

namespace mxq
{

/** The framework's shared colours. Every panel, list and caption in the
    framework draws with these, so products built on it look alike.
*/
struct Palette
{
    static const juce::Colour background;       // 0xff2e2d2c
    static const juce::Colour backgroundDark;   // background at 70 % brightness
    static const juce::Colour text;             // 0xffc0c0c0
    static const juce::Colour textBright;       // 0xffffffff
    static const juce::Colour selection;        // 0xff884c4f
};

} // namespace mxq
