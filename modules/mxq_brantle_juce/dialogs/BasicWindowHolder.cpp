/*
 * Lays out a framed panel with a title bar, a close button and one content component, and follows
 * its parent's size when fitToParent is set. resized works out the frame, title-bar and content
 * rectangles that paint then draws. The close button only hides the holder. Deleting the holder
 * deletes the content only when ownsContent is set.
 */
namespace mxq
{

BasicWindowHolder::BasicWindowHolder()
{
    closeButton.setButtonText ("X");
    addAndMakeVisible (closeButton);
    closeButton.addListener (this);
}

BasicWindowHolder::~BasicWindowHolder()
{
    if (ownsContent)
    {
        delete content;
        content = nullptr;
    }

    // The close button and the title go with the members, in that order.
}

void BasicWindowHolder::setWindowTitle (const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

//==============================================================================
void BasicWindowHolder::parentHierarchyChanged()
{
    fitIntoParent();
}

void BasicWindowHolder::parentSizeChanged()
{
    fitIntoParent();
}

void BasicWindowHolder::fitIntoParent()
{
    if (auto* parent = getParentComponent())
        if (fitToParent)
            setBounds (parent->getLocalBounds().reduced (border));
}

//==============================================================================
void BasicWindowHolder::resized()
{
    // Without content nothing is laid out, and the stored rectangles keep their last values.
    if (content == nullptr)
        return;

    int spareWidth = 0, spareHeight = 0;

    // With a fixed content size, the spare room is split evenly around the frame; e.g. a 400-wide
    // holder with 300-wide content leaves 400 − 20 − 2 − 300 = 78, which narrows the frame by 39
    // on each side beyond the margin.
    if (contentWidth > 0 && contentHeight > 0)
    {
        spareWidth  = juce::jmax (0, (getWidth() - 2 * innerSpacing - 2) - contentWidth);
        spareHeight = juce::jmax (0, (getHeight() - titleBarHeight - 2 * innerSpacing - 2) - contentHeight);
    }

    frameBounds = getLocalBounds().reduced (margin)
                                  .reduced (spareWidth / 2, spareHeight / 2);

    titleBarBounds = frameBounds.reduced (1).withHeight (titleBarHeight);

    contentBounds = frameBounds.reduced (innerSpacing).withTrimmedTop (titleBarHeight);
    content->setBounds (contentBounds);

    closeButton.setBounds (juce::Rectangle<int> (titleBarBounds.getX(), titleBarBounds.getY(),
                                                 titleBarHeight, titleBarHeight).reduced (2));
}

void BasicWindowHolder::paint (juce::Graphics& g)
{
    // A dim veil over whatever lies beneath.
    g.setColour (backgroundColour.withMultipliedBrightness (0.5f).withAlpha (0.5f));
    g.fillAll();

    setVerticalGradientFill (g, frameBounds, backgroundColour, 0.8f);
    g.fillRect (frameBounds);

    g.setColour (Palette::textBright);
    g.drawRect (frameBounds, (int) frameLineThickness);

    setVerticalGradientFill (g, titleBarBounds, Palette::textBright, 0.8f);
    g.fillRect (titleBarBounds);

    g.setColour (backgroundColour);
    g.drawText (title, titleBarBounds.reduced (1), juce::Justification::centred, true);
}

void BasicWindowHolder::buttonClicked (juce::Button* clicked)
{
    // The holder and its content stay alive until the owner deletes them.
    if (clicked == &closeButton)
        setVisible (false);
}

} // namespace mxq
