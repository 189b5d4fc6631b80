/*
 * Creates and draws this look-and-feel's alert windows. createAlertWindow builds the window,
 * attaches this look-and-feel to it, and assigns return values and shortcut keys by button count.
 * drawAlertBox paints the gradient background, an optional icon with its character cut out, a
 * banner image, the message text moved right of the icon, and a one-pixel outline. The window
 * flags and button height are fixed values.
 */
namespace mxq
{

namespace
{
    // A button's letter shortcut: the lower-case first character of its text.
    juce::KeyPress letterKeyFor (const juce::String& buttonText)
    {
        // Lower-casing the first character gives the key code used for the button's letter
        // shortcut.
        return juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (buttonText[0]), 0, 0);
    }
}

juce::AlertWindow* LookAndFeelMX::createAlertWindow (const juce::String& title, const juce::String& message,
                                                     const juce::String& button1, const juce::String& button2,
                                                     const juce::String& button3, juce::MessageBoxIconType iconType,
                                                     int numButtons, juce::Component* associatedComponent)
{
    auto* alert = new juce::AlertWindow (title, message, iconType, associatedComponent);

    // JUCE asks the associated component's look-and-feel to create the window
    // but does not give it to the window, which would then be drawn (and its
    // buttons sized) by the global default one.
    alert->setLookAndFeel (this);

    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    const juce::KeyPress enter (juce::KeyPress::returnKey);

    const auto letter1 = letterKeyFor (button1);
    auto letter2 = letterKeyFor (button2);

    // When two buttons start with the same letter, as "Save" and "Skip" do, the second gets no
    // letter key, so the shortcut is not ambiguous.
    if (letter2 == letter1)
        letter2 = {};

    switch (numButtons)
    {
        case 1:
            // With one button, both escape and return close the window with result 0.
            alert->addButton (button1, 0, escape, enter);
            break;

        case 2:
            // With two buttons, the first returns 1 and also answers return; the second returns 0
            // and also answers escape.
            alert->addButton (button1, 1, enter, letter1);
            alert->addButton (button2, 0, escape, letter2);
            break;

        case 3:
            // With three buttons the results are 1, 2 and 0. Escape picks the third button, which
            // has no letter key.
            alert->addButton (button1, 1, letter1);
            alert->addButton (button2, 2, letter2);
            alert->addButton (button3, 0, escape);
            break;

        // Any other count adds no buttons.
        default:
            break;
    }

    return alert;
}

void LookAndFeelMX::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                  const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    setVerticalGradientFill (g, textArea, alert.findColour (juce::AlertWindow::backgroundColourId), 0.8f);
    g.fillAll();

    // The icon is the window height + 20, capped at 130: a 200-pixel window gives 130.
    auto iconSize = juce::jmin (alert.getHeight() + 20, 130);

    // Extra components or more than two buttons also cap the icon at the text height + 50; a
    // 40-pixel text area gives 90.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // The icon is shifted up and left by a tenth of its size, so part of it lies outside the
    // window: size 130 puts it at (-13, -13).
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);

    auto iconSpace = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::Colour colour;
        juce::juce_wchar character;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            const auto r = iconRect.toFloat();
            icon.addTriangle (r.getX() + r.getWidth() * 0.5f, r.getY(),
                              r.getRight(), r.getBottom(),
                              r.getX(), r.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);

            colour = juce::Colour (0x55ff5555);
            character = '!';
        }
        else
        {
            icon.addEllipse (iconRect.toFloat());

            colour = Palette::textBright.withAlpha (0.2f);
            // Any other icon type that is not NoIcon gets '?'.
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        }

        // The character is cut out of the shape rather than drawn over it.
        juce::GlyphArrangement glyphs;
        // The character is set at 90% of the icon's height, centred on one line.
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString (character),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, 1, 0.0f);
        glyphs.createPath (icon);
        // Even-odd winding turns the glyph outlines inside the shape into holes.
        icon.setUsingNonZeroWinding (false);

        g.setColour (colour);
        g.fillPath (icon);

        const auto& banner = assets->bannerImage;

        // The banner is drawn only with an icon, and twice: once at full size in the top-right
        // corner, and once scaled into a 50-pixel strip at the top.
        if (banner.isValid())
        {
            g.drawImageAt (banner, alert.getWidth() - banner.getWidth(), 0);
            g.drawImageWithin (banner, 10, 10, alert.getWidth() - 20, 50, juce::RectanglePlacement::centred);
        }

        // The message text moves 80 pixels right only when an icon was drawn.
        iconSpace = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpace, textArea.getY(),
                                              textArea.getWidth() - iconSpace, textArea.getHeight()).toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // A one-pixel outline runs round the whole window.
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight(), 1);
}

int LookAndFeelMX::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int LookAndFeelMX::getAlertWindowButtonHeight()
{
    return 20;
}

} // namespace mxq
