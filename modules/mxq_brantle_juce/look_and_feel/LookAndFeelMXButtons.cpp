/*
 * Paints text buttons, toggle buttons, combo boxes, popup menu backgrounds and tooltips for
 * LookAndFeelMX. drawTooltip and getTooltipBounds both get their text layout from
 * layoutTooltipText with the same font, width limit and colour. The window size computed for a tip
 * therefore matches the text later drawn in it. positionComboBoxText sizes the combo box's label
 * from the box's own width and height.
 */
namespace mxq
{

//==============================================================================
// Text buttons are always the framework's grey pill, whatever colour the
// button asks for: only their text colours follow the button's colour ids.
void LookAndFeelMX::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool isMouseOverButton, bool isButtonDown)
{
    // Hovering dims the button to 0.9 and pressing multiplies by 0.8 on top, so a pressed button
    // under the mouse is at 0.72.
    auto brightness = isMouseOverButton ? 0.9f : 1.0f;

    if (isButtonDown)
        brightness *= 0.8f;

    const auto top = Palette::text.withMultipliedBrightness (brightness);
    const auto height = (float) button.getHeight();

    // The fill darkens from top to bottom: 0.95 and 0.9 of the top colour around the middle, 0.7
    // at the bottom. A radius of half the height rounds the ends fully.
    juce::ColourGradient gradient (top, 0.0f, 0.0f,
                                   top.withMultipliedBrightness (0.7f), 0.0f, height,
                                   false);
    gradient.addColour (0.45, top.withMultipliedBrightness (0.95f));
    gradient.addColour (0.55, top.withMultipliedBrightness (0.9f));

    g.setGradientFill (gradient);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat().reduced (1.0f), height * 0.5f);
}

void LookAndFeelMX::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // The vertical indent is 30% of the height, capped at 4. Each side indent is the smaller of
    // 60% of the font height and 2 plus half the corner size, or a quarter of it on a connected
    // side. An 80x24 button with a 15-pixel font has corner size 12 and font term 9, so a free
    // side gets 8 and a connected side 5.
    const auto yIndent = juce::jmin (4, juce::roundToInt ((float) height * 0.3f));
    const auto cornerSize = (int) ((float) juce::jmin (width, height) * 0.5f);
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    // The text may wrap onto two lines within the indented area.
    g.drawFittedText (button.getButtonText(),
                      leftIndent, yIndent, width - leftIndent - rightIndent, height - yIndent * 2,
                      juce::Justification::centred, 2, 0.0f);
}

// A toggle is a flat lit or unlit panel with its caption on it: no tick box.
void LookAndFeelMX::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto bounds = button.getLocalBounds();
    // The caption is 75% of the button's height, at most 15 pixels.
    const auto fontHeight = juce::jmin ((float) bounds.getHeight() * 0.75f, 15.0f);

    if (button.getToggleState())
    {
        g.setColour (juce::Colours::yellow);
        g.fillRect (bounds);
        g.setColour (Palette::textBright);
        g.drawRect (bounds, 1);
    }
    else
    {
        g.setColour (juce::Colours::darkgrey);
        g.fillRect (bounds);
        g.setColour (juce::Colour (0xff202020));
        g.drawRect (bounds, 1);
    }

    g.setColour (juce::Colours::black);
    g.setFont (fontHeight);

    // setOpacity keeps the black but draws it at half alpha for a disabled button.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The caption may wrap onto as many as ten lines to fit the bounds.
    g.drawFittedText (button.getButtonText(), bounds, juce::Justification::centred, 10, 0.0f);
}

//==============================================================================
void LookAndFeelMX::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                  int buttonX, int buttonY, int buttonW, int buttonH,
                                  juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    const auto outline = box.findColour (juce::ComboBox::outlineColourId);

    // A focused, enabled box gets a 2-pixel outline 30% brighter; otherwise it gets a 1-pixel
    // outline in the plain colour.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (outline.withMultipliedBrightness (1.3f));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (outline);
        g.drawRect (0, 0, width, height, 1);
    }

    // A disabled box shows no arrow, so it does not look as if it would open.
    if (box.isEnabled())
    {
        const auto x = (float) buttonX;
        const auto y = (float) buttonY;
        const auto w = (float) buttonW;
        const auto h = (float) buttonH;

        juce::Path arrow;
        // The arrow is a downward triangle inside the button rectangle. Its flat top lies 3 pixels
        // below the rectangle's top and runs from the left edge to 80% across. Its point is 40%
        // across and 4 pixels above the bottom.
        arrow.addTriangle (x, y + 3.0f,
                           x + w * 0.8f, y + 3.0f,
                           x + w * 0.4f, y + h - 4.0f);

        g.setColour (juce::Colours::grey);
        g.fillPath (arrow);
    }
}

void LookAndFeelMX::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset by one pixel, and its width leaves out a square the height of the box,
    // less 3 pixels. A 120x24 box gives a label at 1, 1 that is 99 by 22.
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void LookAndFeelMX::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);

    g.setColour (background.withMultipliedBrightness (0.9f));

    // Every third pixel row is overdrawn 10% darker, striping the menu, before the faint outline
    // goes on top.
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);

    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.2f));
    g.drawRect (0, 0, width, height, 1);
}

//==============================================================================
juce::TextLayout LookAndFeelMX::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    // The text is 12 pixels high and wrapped to lines of balanced length no wider than 300 pixels.
    juce::Font font;
    font.setHeight (12.0f);

    juce::AttributedString attributed;
    attributed.append (text, font, colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 300.0f);
    return layout;
}

void LookAndFeelMX::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colours::black.withAlpha (0.8f));

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The layout is drawn inside the window, less 2 pixels on each side.
    layoutTooltipText (text, Palette::textBright)
        .draw (g, juce::Rectangle<int> (width, height).reduced (2).toFloat());
}

// JUCE sizes the tooltip window for its own, larger and wider, text layout; a
// tip that wraps onto more lines in ours would lose its last lines. So the
// window is sized for the layout drawTooltip really uses, placed by JUCE's rules.
juce::Rectangle<int> LookAndFeelMX::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                      juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, Palette::textBright);

    // The window is the layout's size plus 14 pixels of width and 6 of height. It goes left of the
    // point when the point is right of the parent's centre, ending 12 pixels before it, and 24
    // pixels right of it otherwise. It goes above when the point is below the centre, ending 6
    // pixels above it, and 6 below otherwise. A 100x30 layout at (200, 100) in a 1000x800 area
    // gives 114x36 at (224, 106), which is then pushed inside the parent area.
    const auto w = (int) std::ceil (layout.getWidth() + 14.0f);
    const auto h = (int) std::ceil (layout.getHeight() + 6.0f);

    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6)  : screenPos.y + 6,
                                 w, h)
             .constrainedWithin (parentArea);
}

} // namespace mxq
