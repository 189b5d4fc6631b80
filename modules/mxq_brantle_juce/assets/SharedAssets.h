#pragma once

namespace mxq
{

/** The fonts and pictures compiled into the framework, decoded once per
    process.

    Reach it only through juce::SharedResourcePointer<SharedAssets>: the first
    holder decodes everything, the last one to go frees it. A resource that
    cannot be decoded is left null or invalid; drawing an invalid image draws
    nothing.
*/
class SharedAssets
{
public:
    SharedAssets();
    ~SharedAssets();

    juce::Image bannerImage;            // 650 x 70
    juce::Image panelImage;             // 513 x 150
    juce::Typeface::Ptr fontAwesome;    // icon font, FontAwesome 4.4.0
    juce::Typeface::Ptr entypo;         // icon font; loaded for products that use it

    /** The framework's standard bold text face, answering to the name and style
        below. "Segoe UI" is a Windows font and may not be shipped, so an openly
        licensed bold sans face of similar proportions is embedded instead.
    */
    juce::Typeface::Ptr standardTypeface;

    static constexpr const char* standardTypefaceName  = "Segoe UI";
    static constexpr const char* standardTypefaceStyle = "Bold";
    static constexpr const char* fontAwesomeName       = "FontAwesome";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedAssets)
};

} // namespace mxq
