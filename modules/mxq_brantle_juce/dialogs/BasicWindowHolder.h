#pragma once

namespace mxq
{

/** The framework's in-editor window: a panel laid over its parent with a
    white frame, a title bar and a close button "X", holding one content
    component.

    Set the public members straight after construction: content (and make it
    a visible child), ownsContent, fitToParent, border, and the title through
    setWindowTitle. The close button only hides the holder; its owner deletes
    it, and with it the content when ownsContent is set.
*/
class BasicWindowHolder : public juce::Component,
                          public juce::Button::Listener
{
public:
    BasicWindowHolder();
    ~BasicWindowHolder() override;

    /** Replaces the title and repaints the whole holder. */
    void setWindowTitle (const juce::String& newTitle);
    const juce::String& getWindowTitle() const noexcept   { return title; }

    void parentHierarchyChanged() override;
    void parentSizeChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

    //==========================================================================
    // The layout as resized last worked it out, for tests and owners.
    juce::Rectangle<int> getContentBounds() const noexcept    { return contentBounds; }
    juce::Rectangle<int> getTitleBarBounds() const noexcept   { return titleBarBounds; }
    juce::Rectangle<int> getFrameBounds() const noexcept      { return frameBounds; }
    juce::TextButton& getCloseButton() noexcept               { return closeButton; }
    //==========================================================================

    /** Follow the parent's size, keeping border pixels from its edges. */
    bool fitToParent = false;
    int border = 0;

    /** Delete the content along with the holder. */
    bool ownsContent = false;

private:
    void fitIntoParent();

    juce::Rectangle<int> contentBounds, titleBarBounds, frameBounds;

public:
    int margin = 15;                    // between the holder's edges and the frame
    float frameLineThickness = 1.0f;    // drawn as a whole number of pixels
    int innerSpacing = 10;              // between the frame and the content
    int titleBarHeight = 20;            // also the close button's square

private:
    juce::String title { "Window" };

public:
    /** The held component; the holder neither adds nor shows it. */
    juce::Component* content = nullptr;

private:
    juce::TextButton closeButton { "X" };

public:
    juce::Colour backgroundColour { Palette::background };

    /** A fixed content size, centred in the space there is; used only when
        both are above 0. */
    int contentWidth = -1, contentHeight = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicWindowHolder)
};

} // namespace mxq
