#pragma once

namespace mxq
{

/** The framework's in-window dialog: a dark panel laid over the nearest
    plug-in editor (never a window of its own) with a title and message,
    optionally one single-line text field, and a row of text buttons at the
    bottom right.

    A click on a button hides the panel and reports the button's index, in the
    order the buttons were added, to callback and then to onResult. The dialog
    is never deleted by a click: whoever made it owns it, and may delete it
    from inside either receiver.

    Typical use:
    @code
    dialog.reset (new GenericDialog());
    dialog->addButton ("Ok", juce::KeyPress (juce::KeyPress::returnKey));
    dialog->showInside (this);
    dialog->onResult = [this] (int index) { use (index); dialog.reset(); };
    dialog->setTitleAndMessage ("Title", "Message");
    @endcode
*/
class GenericDialog : public juce::Component,
                      public juce::Button::Listener
{
public:
    /** Receives the index of the clicked button. */
    class Callback
    {
    public:
        virtual ~Callback() = default;
        virtual void dialogFinished (int buttonIndex) = 0;
    };

    GenericDialog();
    ~GenericDialog() override;

    /** Creates the single-line text field, replacing any earlier one. It passes
        Return and Escape on, so that button shortcuts see them, and selects
        all of its text when it gains the focus.
    */
    void addTextField (const juce::String& name, const juce::String& initialText);

    /** Appends a 60 x 20 button. A shortcut whose key code is 0 adds none.
        Buttons never take the keyboard focus: their shortcuts are their only
        keys. */
    void addButton (const juce::String& text, const juce::KeyPress& shortcut);

    /** Sets a 16-pixel bold title and a 13-pixel message, all white and
        centred, then brings the dialog up with the keyboard focus in the text
        field (or on the dialog when there is none).
    */
    void setTitleAndMessage (const juce::String& title, const juce::String& message);

    /** Sets a plain white message in the default font, centred, then brings the
        dialog up as setTitleAndMessage does. */
    void setMessage (const juce::String& text);

    /** Sets a copy of the given text, centred, then brings the dialog up as
        setTitleAndMessage does. */
    void setMessage (const juce::AttributedString& text);

    /** Lays the dialog over the nearest juce::AudioProcessorEditor among start
        and its next 100 ancestors, 10 pixels in from its edges. Without one,
        nothing happens and the dialog stays unparented.
    */
    void showInside (juce::Component* start);

    /** The text field's text; empty when there is no text field. */
    juce::String getText() const;

    /** The text field, or nullptr. */
    juce::TextEditor* getTextEditor() const noexcept   { return textField.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void buttonClicked (juce::Button*) override;

    //==========================================================================
    // For owners and tests that inspect the layout.
    /** The area the content is laid out in: the bounds less spacing + 20 on
        every side, at most 400 x 400 around its centre. */
    juce::Rectangle<int> getBoxBounds() const;
    const GenericDialogText& getBody() const noexcept   { return body; }
    const juce::Component& getButtonRow() const noexcept  { return buttonRow; }
    int getNumButtons() const noexcept                  { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept  { return buttons[index]; }
    const juce::Array<juce::Component*>& getContentChildren() const noexcept  { return contentChildren; }
    bool isShownInParent() const noexcept               { return shownInParent; }
    //==========================================================================

private:
    void layOutButtons();
    void rebuildContentChildren();
    void bringUp();

    // Members are declared in the order the dialog is built and go in reverse:
    // the shared assets first, the buttons from the last to the first, then
    // the text field and body, onResult, and the shadower last, once nothing
    // it follows is left.
    juce::DropShadower shadower;

public:
    /** Gap between the buttons; the layout's outer margin is this plus 20. */
    int spacing = 4;

private:
    bool shownInParent = false;

public:
    /** Optional receiver of the result, not owned. Told before onResult. */
    Callback* callback = nullptr;

    /** Optional receiver of the result: the clicked button's index. */
    std::function<void (int)> onResult;

private:
    GenericDialogText body;
    std::unique_ptr<juce::TextEditor> textField;
    juce::Component buttonRow;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<juce::Component*> contentChildren;
    juce::SharedResourcePointer<SharedAssets> assets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialog)
};

} // namespace mxq
