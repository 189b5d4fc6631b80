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
    // other files of this folder: LookAndFeelMXButtons.cpp,
    // LookAndFeelMXSliders.cpp, LookAndFeelMXAlerts.cpp and
    // LookAndFeelMXBrowsers.cpp; the slider text boxes in SliderTextBoxes.h.
    class SliderLabelComp;

    // Buttons, toggle buttons, combo boxes, popup menus and tooltips
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOverButton, bool isButtonDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    /** The tooltip's text: plain 12-pixel text, left aligned, wrapped at 300 pixels. */
    static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    // Linear sliders and every slider's text box
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Alert windows
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;

    // File-browser rows, tree-view boxes, tab buttons, property panels and table headers
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon,
                             const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                             bool isDirectory, bool isItemSelected, int itemIndex,
                             juce::DirectoryContentsDisplayComponent&) override;
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawPropertyPanelSectionHeader (juce::Graphics&, const juce::String& name, bool isOpen,
                                         int width, int height) override;
    void drawPropertyComponentBackground (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    void drawPropertyComponentLabel (juce::Graphics&, int width, int height, juce::PropertyComponent&) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent&) override;
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
    //==========================================================================

    juce::SharedResourcePointer<SharedAssets> assets;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelMX)
};

} // namespace mxq
