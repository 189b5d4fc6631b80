/*
 * Paints the rows of file lists and trees, tree-view expand boxes, tab buttons, property panel
 * rows and section headers, and table headers for LookAndFeelMX. Each method draws only from its
 * arguments, the Palette colours and colour ids looked up on components, and keeps no state
 * between calls. drawPropertyComponentLabel places its text using
 * getPropertyComponentContentPosition, so the name column and the value column share one boundary.
 * drawPropertyPanelSectionHeader reuses drawTreeviewPlusMinusBox for its open or closed button.
 */
namespace mxq
{

//==============================================================================
// File lists and file trees. Without an icon image a row gets a small marker
// instead: an open square for a folder, a dot for a file.
void LookAndFeelMX::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                        const juce::String& filename, juce::Image* icon,
                                        const juce::String& fileSizeDescription,
                                        const juce::String& fileTimeDescription,
                                        bool isDirectory, bool isItemSelected, int,
                                        juce::DirectoryContentsDisplayComponent&)
{
    // Selected rows are filled first, so the icon or marker and the text are drawn on top of the
    // highlight.
    if (isItemSelected)
        g.fillAll (Palette::selection);

    g.setColour (Palette::background);

    // A null or invalid image falls through to the marker. A valid icon is fitted into an 18-pixel
    // column at x 2, centred and only ever shrunk, never enlarged.
    if (icon != nullptr && icon->isValid())
    {
        g.drawImageWithin (*icon, 2, 2, 18, height - 4,
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                           false);
    }
    else
    {
        g.setColour (isItemSelected ? Palette::textBright : Palette::text);

        // The 4x4 marker's top is at r, so its middle is at r + 2, the row's vertical centre. For
        // a 20-pixel row r is 8, and the marker spans 8 to 12 on both axes.
        const auto r = (float) (height - 4) * 0.5f;
        const juce::Rectangle<float> marker (16.0f - r, r, 4.0f, 4.0f);

        // A folder's marker is grown by 1.5 pixels and outlined with a 1-pixel stroke. A file's
        // marker is grown by 1 pixel and filled as a circle.
        if (isDirectory)
            g.drawRect (marker.expanded (1.5f), 1.0f);
        else
            g.fillEllipse (marker.expanded (1.0f));
    }

    g.setFont ((float) height * 0.7f);

    // Only files in rows wider than 450 pixels get size and date columns; folders and narrow rows
    // show the name alone. In a 500-pixel row sizeX is 350 and dateX is 400, so the name gets
    // 22..350, the size 350..392 and the date 400..492. Both are right-aligned 8 pixels short of
    // their column's end.
    if (width > 450 && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt ((float) width * 0.7f);
        const auto dateX = juce::roundToInt ((float) width * 0.8f);

        g.drawFittedText (filename, 22, 0, sizeX - 22, height, juce::Justification::centredLeft, 1);

        // The size and date text is set at half the row height, smaller than the name.
        g.setFont ((float) height * 0.5f);
        g.setColour (Palette::background);

        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                          juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - dateX - 8, height,
                          juce::Justification::centredRight, 1);
    }
    else
    {
        g.setColour (isItemSelected ? Palette::textBright : Palette::text);

        // The name starts at x 22, past the icon column, and is skipped when the row leaves no
        // room for it.
        if (width > 22)
            g.drawFittedText (filename, 22, 0, width - 22, height, juce::Justification::centredLeft, 1);
    }
}

//==============================================================================
void LookAndFeelMX::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                              juce::Colour, bool isOpen, bool)
{
    // The box is 70% of the smallest of 16 and the area's sides, rounded, then made odd by OR-ing
    // in 1 so a 1-pixel bar can sit exactly in its middle. A 16x16 area gives 11.2, rounded to 11;
    // a 14-pixel area gives 9.8, rounded to 10, then made 11.
    const auto boxSize = juce::roundToInt (juce::jmin (16.0f, area.getWidth(), area.getHeight()) * 0.7f) | 1;

    // The box is centred in the area using integer coordinates, so its 1-pixel outline lands on
    // whole pixels.
    const auto x = (int) area.getX() + ((int) area.getWidth() - boxSize) / 2;
    const auto y = (int) area.getY() + ((int) area.getHeight() - boxSize) / 2;

    g.setColour (Palette::background);
    g.fillRect (x, y, boxSize, boxSize);

    g.setColour (Palette::text);
    g.drawRect (x, y, boxSize, boxSize, 1);

    // Both bars are half the box plus one long and centred along it. For an 11-pixel box, half is
    // 5, length 6 and offset 2.5, so the horizontal bar runs from x + 2.5 to x + 8.5 on row y + 5.
    const auto half = boxSize / 2;
    const auto length = (float) (half + 1);
    const auto offset = ((float) boxSize - length) * 0.5f;

    g.fillRect (juce::Rectangle<float> ((float) x + offset, (float) (y + half), length, 1.0f));

    // A closed node adds the vertical bar, turning the minus into a plus.
    if (! isOpen)
        g.fillRect (juce::Rectangle<float> ((float) (x + half), (float) y + offset, 1.0f, length));
}

//==============================================================================
// The front tab is shaded toward the content it opens onto; the others are flat.
void LookAndFeelMX::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto activeArea = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto background = button.getTabBackgroundColour();

    // Only the toggled tab gets a gradient. It runs from 20% brighter at the outer edge to 10%
    // darker at the edge facing the content. TabsAtTop and any unlisted value run from top to
    // bottom.
    if (button.getToggleState())
    {
        juce::Point<int> p1, p2;

        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom: p1 = activeArea.getBottomLeft(); p2 = activeArea.getTopLeft();    break;
            case juce::TabbedButtonBar::TabsAtLeft:   p1 = activeArea.getTopLeft();    p2 = activeArea.getTopRight();   break;
            case juce::TabbedButtonBar::TabsAtRight:  p1 = activeArea.getTopRight();   p2 = activeArea.getTopLeft();    break;
            case juce::TabbedButtonBar::TabsAtTop:
            default:                                  p1 = activeArea.getTopLeft();    p2 = activeArea.getBottomLeft(); break;
        }

        g.setGradientFill (juce::ColourGradient (background.brighter (0.2f), p1.toFloat(),
                                                 background.darker (0.1f), p2.toFloat(), false));
    }
    else
    {
        g.setColour (background);
    }

    g.fillRect (activeArea);

    // Every edge but the one that faces the tabbed content.
    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));

    // Each removeFrom call also shrinks edges, so later edges skip the pixel rows already drawn
    // and each corner is painted once.
    auto edges = activeArea;

    if (orientation != juce::TabbedButtonBar::TabsAtBottom) g.fillRect (edges.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)    g.fillRect (edges.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)  g.fillRect (edges.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)   g.fillRect (edges.removeFromRight (1));

    // The default text colour contrasts with the tab colour. Its alpha is full while hovered or
    // pressed, 0.8 otherwise, and 0.3 when disabled.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto textColour = background.contrasting().withMultipliedAlpha (alpha);

    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        const auto colourId = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                                  : juce::TabbedButtonBar::tabTextColourId;

        // A colour set on the enclosing bar wins over one set on this look-and-feel. If neither is
        // set, or the button has no bar parent, the contrasting default stays, its alpha included.
        if (bar->isColourSpecified (colourId))
            textColour = bar->findColour (colourId);
        else if (isColourSpecified (colourId))
            textColour = findColour (colourId);
    }

    const auto textArea = button.getTextArea().toFloat();

    auto length = textArea.getWidth();
    auto depth = textArea.getHeight();

    // For vertical bars the layout is built in unrotated space, so the text area's width and
    // height are swapped before the transform turns it.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    juce::LookAndFeel_V3::createTabTextLayout (button, length, depth, textColour, layout);

    juce::AffineTransform transform;

    switch (orientation)
    {
        // Rotating by -90 degrees makes the text read bottom to top. Moving the origin to the text
        // area's bottom-left puts the rotated layout back inside that area.
        case juce::TabbedButtonBar::TabsAtLeft:
            transform = transform.rotated (juce::MathConstants<float>::pi * -0.5f)
                                 .translated (textArea.getX(), textArea.getBottom());
            break;

        case juce::TabbedButtonBar::TabsAtRight:
            // Rotating by +90 degrees makes the text read top to bottom, with the origin moved to
            // the text area's top-right.
            transform = transform.rotated (juce::MathConstants<float>::pi * 0.5f)
                                 .translated (textArea.getRight(), textArea.getY());
            break;

        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (textArea.getX(), textArea.getY());
            break;
    }

    // addTransform changes the context's transform for the rest of this call. The layout is then
    // drawn at the origin, in the swapped length-by-depth space.
    g.addTransform (transform);
    layout.draw (g, juce::Rectangle<float> (length, depth));
}

//==============================================================================
// Property panels keep a fixed 150-pixel name column, so the values of
// several panels line up whatever their widths.
juce::Rectangle<int> LookAndFeelMX::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    // The content starts at x 150 and y 1 and stops one pixel short of the right edge and two
    // pixels above the bottom. A 400x25 component gives 150, 1, 249, 22.
    return { 150, 1, component.getWidth() - 151, component.getHeight() - 3 };
}

// The name is drawn left of the content, from x 3 to 5 pixels before the content starts, on up to
// two lines. It is dimmed to 60% alpha when the component is disabled.
void LookAndFeelMX::drawPropertyComponentLabel (juce::Graphics& g, int, int, juce::PropertyComponent& component)
{
    g.setColour (component.findColour (juce::PropertyComponent::labelTextColourId)
                          .withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    g.setFont (11.0f);

    const auto r = getPropertyComponentContentPosition (component);

    g.drawFittedText (component.getName(), 3, r.getY(), r.getX() - 5, r.getHeight(),
                      juce::Justification::centredLeft, 2, 0.0f);
}

void LookAndFeelMX::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                     juce::PropertyComponent& component)
{
    g.setColour (component.findColour (juce::PropertyComponent::backgroundColourId));
    // The last pixel row is left unpainted, leaving a 1-pixel gap between stacked rows.
    g.fillRect (0, 0, width, height - 1);
}

void LookAndFeelMX::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen,
                                                    int width, int height)
{
    // The button is a square of 75% of the header height, indented equally from the top and the
    // left. At height 20 it is 15 pixels, set in by 2.5, so the name starts at x 22.
    const auto buttonSize = (float) height * 0.75f;
    const auto buttonIndent = ((float) height - buttonSize) * 0.5f;

    // Passing the button's square to drawTreeviewPlusMinusBox gives the header the same plus and
    // minus as tree views. The colour and highlight arguments are ignored there.
    drawTreeviewPlusMinusBox (g, { buttonIndent, buttonIndent, buttonSize, buttonSize },
                              juce::Colours::white, isOpen, false);

    const auto textX = (int) (buttonIndent * 2.0f + buttonSize + 2.0f);

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ((float) height * 0.7f, juce::Font::bold));
    g.drawText (name, textX, 0, width - textX - 4, height, juce::Justification::centredLeft, true);
}

//==============================================================================
void LookAndFeelMX::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll (juce::Colour (0xff202020));

    // The separators use whatever colour the context already has.
    for (int i = header.getNumColumns (true); --i >= 0;)
    {
        // Only visible columns are visited, from last to first. Each gets a 1-pixel line at its
        // right edge that stops one pixel above the header's bottom.
        const auto column = header.getColumnPosition (i);
        g.fillRect (column.getRight() - 1, 0, 1, header.getHeight() - 1);
    }
}

void LookAndFeelMX::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                           const juce::String& columnName, int, int width, int height,
                                           bool isMouseOver, bool isMouseDown, int columnFlags)
{
    // Pressing shows a stronger translucent tint than hovering; otherwise the column keeps the
    // header background.
    if (isMouseDown)
        g.fillAll (juce::Colour (0x8899aadd));
    else if (isMouseOver)
        g.fillAll (juce::Colour (0x5599aadd));

    auto rightOfText = width - 4;

    const auto sortFlags = juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;

    // A sorted column gets a triangle w wide, half the height. Its right edge sits w/4 before the
    // text's right limit, and the text is cut back to the triangle's left edge. Forwards puts the
    // apex at 35% of the height above a base at 65%, pointing up; backwards swaps them. At height
    // 20 and width 100 the triangle starts at 83.5 and the name gets 79 pixels.
    if ((columnFlags & sortFlags) != 0)
    {
        const auto forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        const auto top = (float) height * (forwards ? 0.35f : 0.65f);
        const auto bottom = (float) height - top;
        const auto w = (float) height * 0.5f;
        const auto x = (float) rightOfText - w * 1.25f;

        rightOfText = (int) x;

        juce::Path arrow;
        arrow.addTriangle (x, bottom, x + w * 0.5f, top, x + w, bottom);

        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow);
    }

    g.setColour (juce::Colours::lightgrey);
    g.setFont (juce::Font ((float) height * 0.5f, juce::Font::bold));
    g.drawFittedText (columnName, 4, 0, rightOfText - 4, height, juce::Justification::centredLeft, 1);
}

} // namespace mxq
