/*
 * Sets the framework's dark colours and serves its embedded typefaces from SharedAssets.
 * getTypefaceForFont maps the icon font's name, and the standard name plus style, to the embedded
 * faces. getDefaultFont builds the standard font straight from its typeface. withFrameworkTypeface
 * attaches a face to fonts that only name it, so they still draw correctly when JUCE resolves
 * names through another look-and-feel. The widget font overrides build on these.
 */
namespace mxq
{

LookAndFeelMX::LookAndFeelMX()
{
    setColourScheme();
}

LookAndFeelMX::~LookAndFeelMX() = default;

void LookAndFeelMX::setColourScheme()
{
    setColour (juce::Label::textColourId,                       Palette::text);
    setColour (juce::TextButton::textColourOnId,                Palette::textBright);
    setColour (juce::TextButton::textColourOffId,               Palette::backgroundDark);
    setColour (juce::Slider::rotarySliderFillColourId,          juce::Colours::yellow);
    setColour (juce::Slider::trackColourId,                     juce::Colours::darkgrey);
    setColour (juce::CaretComponent::caretColourId,             juce::Colours::sandybrown);
    setColour (juce::ScrollBar::backgroundColourId,             juce::Colours::black);
    setColour (juce::ScrollBar::trackColourId,                  juce::Colours::darkgrey);
    setColour (juce::ScrollBar::thumbColourId,                  juce::Colours::lightgrey);
    setColour (juce::ComboBox::backgroundColourId,              juce::Colour (0x80101010));
    setColour (juce::ComboBox::textColourId,                    juce::Colours::grey);
    setColour (juce::PopupMenu::backgroundColourId,             juce::Colours::black);
    setColour (juce::PopupMenu::textColourId,                   juce::Colours::lightgrey);
    setColour (juce::PopupMenu::highlightedBackgroundColourId,  juce::Colour (0xff884c4f));
    setColour (juce::PopupMenu::highlightedTextColourId,        juce::Colours::white);
    setColour (juce::AlertWindow::backgroundColourId,           juce::Colour (0xff2e2e2e));
    setColour (juce::AlertWindow::outlineColourId,              Palette::textBright);
    setColour (juce::AlertWindow::textColourId,                 Palette::textBright);
    setColour (juce::TextEditor::backgroundColourId,            juce::Colour (0xff2e2e2e));
    setColour (juce::TextEditor::textColourId,                  Palette::textBright);
    setColour (juce::TextEditor::highlightedTextColourId,       Palette::textBright);
    setColour (juce::TextEditor::focusedOutlineColourId,        Palette::textBright);
    setColour (juce::TextEditor::highlightColourId,             juce::Colour (0xff884c4f));
    setColour (juce::TextEditor::shadowColourId,                juce::Colours::black.withAlpha (0.3f));
    setColour (DataViewColours::dataViewBackgroundColourId,     DataViewColours::defaultBackground);
    setColour (DataViewColours::dataViewForegroundColourId,     DataViewColours::defaultForeground);
}

//==============================================================================
juce::Font LookAndFeelMX::getDefaultFont()
{
    // Built from the typeface rather than by name: JUCE would look the name up
    // through its default look-and-feel and find no such face here.
    if (auto typeface = assets->standardTypeface)
        return juce::Font (typeface).withHeight (12.0f);

    // Without the embedded face, the font is built by name and style; getTypefaceForFont then
    // leaves it to JUCE's own lookup.
    juce::Font font;
    font.setTypefaceName (SharedAssets::standardTypefaceName);
    font.setTypefaceStyle (SharedAssets::standardTypefaceStyle);
    font.setHeight (12.0f);
    return font;
}

juce::Font LookAndFeelMX::getDefaultFontWithExtraHeight (float extraHeight)
{
    // Being static, this asks the process-wide instance, creating it if none exists. With
    // extraHeight 1.5 the result is height 13.5.
    const juce::SharedResourcePointer<LookAndFeelMX> shared;
    auto font = shared->getDefaultFont();
    return font.withHeight (font.getHeight() + extraHeight);
}

juce::Typeface::Ptr LookAndFeelMX::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    if (name == SharedAssets::fontAwesomeName && assets->fontAwesome != nullptr)
        return assets->fontAwesome;

    // Name and style must both match; other styles of the standard name go to JUCE.
    if (name == SharedAssets::standardTypefaceName
         && font.getTypefaceStyle() == SharedAssets::standardTypefaceStyle
         && assets->standardTypeface != nullptr)
        return assets->standardTypeface;

    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

juce::Font LookAndFeelMX::withFrameworkTypeface (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    // Fonts with other names are returned without any typeface lookup.
    if (name != SharedAssets::fontAwesomeName && name != SharedAssets::standardTypefaceName)
        return font;

    auto typeface = getTypefaceForFont (font);

    // When JUCE's own lookup answered, the name resolves the same way anywhere.
    // (Asking the font for its typeface here would make JUCE look the name up
    // and cache whatever its default look-and-feel finds.)
    if (typeface == nullptr
         || (typeface != assets->fontAwesome && typeface != assets->standardTypeface))
        return font;

    // The new font takes only the height, horizontal scale, kerning and underline of the original.
    juce::Font result (typeface);
    result.setHeight (font.getHeight());
    result.setHorizontalScale (font.getHorizontalScale());
    result.setExtraKerningFactor (font.getExtraKerningFactor());
    result.setUnderline (font.isUnderlined());
    return result;
}

//==============================================================================
juce::Font LookAndFeelMX::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The height is 90% of the button height, capped at 15: a 14-pixel button gets 12.6, and a
    // 20-pixel one gets 15.
    return getDefaultFont().withHeight (juce::jmin ((float) buttonHeight * 0.9f, 15.0f));
}

juce::Font LookAndFeelMX::getPopupMenuFont()
{
    return getDefaultFontWithExtraHeight (1.5f);
}

juce::Font LookAndFeelMX::getAlertWindowFont()
{
    return juce::Font (12.0f);
}

juce::Font LookAndFeelMX::getAlertWindowMessageFont()
{
    return juce::Font (15.0f);
}

juce::Font LookAndFeelMX::getLabelFont (juce::Label& label)
{
    // The base class chooses the label font; a framework face it names is then attached.
    return withFrameworkTypeface (juce::LookAndFeel_V3::getLabelFont (label));
}

} // namespace mxq
