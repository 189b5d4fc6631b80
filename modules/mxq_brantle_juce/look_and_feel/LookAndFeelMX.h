#pragma once

namespace mxq
{

/** The framework's look-and-feel: a dark colour scheme, one bold standard
    text font and the embedded icon font.

    Each instance holds the process-wide SharedAssets and the one shared
    tooltip window for as long as it lives, so the first instance creates them
    and the last one frees them.

    JUCE resolves a font's typeface through the default look-and-feel, not the
    one a component draws with. So the fonts this class hands out already carry
    their embedded typeface, and label fonts that name one of the framework's
    faces get it attached here (see withFrameworkTypeface).

    Take the standard font from getDefaultFont rather than building a
    "Segoe UI" font by name: outside this look-and-feel such a font resolves
    to JUCE's fallback face, and JUCE's glyph cache tells fonts apart only by
    name, style and height.
*/
class LookAndFeelMX : public juce::LookAndFeel_V3,
                      public juce::DeletedAtShutdown
{
public:
    LookAndFeelMX();
    ~LookAndFeelMX() override;

    /** The standard font: "Segoe UI", style "Bold", height 12. */
    juce::Font getDefaultFont();

    /** The standard font, height 12 + extraHeight, from the process-wide instance. */
    static juce::Font getDefaultFontWithExtraHeight (float extraHeight);

    /** Sets the framework's colours; the constructor calls it. */
    void setColourScheme();

    /** "FontAwesome" gives the embedded icon face and the standard font's name
        and style give the embedded bold face; everything else is JUCE's lookup.
    */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** The font with the typeface this look-and-feel serves for its name
        attached, so that it draws with that face whatever look-and-feel is
        JUCE's default. Fonts of other names come back unchanged.
    */
    juce::Font withFrameworkTypeface (const juce::Font&);

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getLabelFont (juce::Label&) override;

    //==========================================================================
    // Widget drawing: buttons, toggles, combo boxes, menus, tooltips, linear
    // sliders and their text boxes, alert windows, file rows, tree boxes, tabs,
    // property panels and table headers. Declared here, implemented in the
    // other files of this folder.

    //==========================================================================

    juce::SharedResourcePointer<SharedAssets> assets;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelMX)
};

} // namespace mxq
