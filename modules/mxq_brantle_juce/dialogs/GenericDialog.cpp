namespace mxq
{

namespace
{
    constexpr int buttonWidth = 60;
    constexpr int buttonHeight = 20;
    constexpr int textFieldHeight = 20;
    constexpr int rowGap = 5;
    constexpr int maxBoxSize = 400;
    constexpr int editorInset = 10;
    constexpr int searchDepth = 100;
}

GenericDialog::GenericDialog()
    : shadower (juce::DropShadow (juce::Colours::black, 4, { 3, 3 }))
{
    shadower.setOwner (this);
}

// Everything is released by the members' own destructors, in the reverse of
// their declaration order (see the header).
GenericDialog::~GenericDialog() = default;

//==============================================================================
void GenericDialog::addTextField (const juce::String& name, const juce::String& initialText)
{
    textField = std::make_unique<juce::TextEditor> (name, (juce::juce_wchar) 0);

    textField->setSelectAllWhenFocused (true);

    // Return and Escape travel on to the top-level component, where the
    // buttons' shortcuts listen for them.
    textField->setEscapeAndReturnKeysConsumed (false);

    textField->setColour (juce::TextEditor::outlineColourId, findColour (juce::ComboBox::outlineColourId));
    textField->setFont (getLookAndFeel().getAlertWindowMessageFont());

    textField->setText (initialText, true);
    textField->moveCaretToEnd (false);

    textField->setExplicitFocusOrder (1);
    rebuildContentChildren();
}

void GenericDialog::addButton (const juce::String& text, const juce::KeyPress& shortcut)
{
    auto* button = buttons.add (new juce::TextButton (text));
    button->setButtonText (text);
    button->addListener (this);

    // A focused button answers Return on its own, which would give a button
    // without a shortcut (the yes/no dialog's "Yes") a key after all. Only
    // the shortcuts given here press buttons from the keyboard.
    button->setWantsKeyboardFocus (false);

    if (shortcut.getKeyCode() != 0)
        button->addShortcut (shortcut);

    layOutButtons();
    rebuildContentChildren();
}

void GenericDialog::layOutButtons()
{
    buttonRow.removeAllChildren();

    int x = 0;

    for (auto* button : buttons)
    {
        buttonRow.addAndMakeVisible (button);
        button->setBounds (x, 0, buttonWidth, buttonHeight);
        x += buttonWidth + spacing;
    }

    buttonRow.setSize (x - spacing, buttonHeight);
}

void GenericDialog::rebuildContentChildren()
{
    contentChildren.clear();
    contentChildren.add (&body);

    if (textField != nullptr)
        contentChildren.add (textField.get());

    contentChildren.add (&buttonRow);

    for (auto* child : contentChildren)
        addAndMakeVisible (child);
}

//==============================================================================
void GenericDialog::setTitleAndMessage (const juce::String& title, const juce::String& message)
{
    juce::AttributedString text;
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (title, juce::Font (16.0f, juce::Font::bold));
    text.append ("\n\n" + message, juce::Font (13.0f, juce::Font::plain));
    text.setColour (Palette::textBright);
    text.setJustification (juce::Justification::centred);

    body.setText (text);
    bringUp();
}

void GenericDialog::setMessage (const juce::String& message)
{
    juce::AttributedString text;
    text.append (message, juce::Font(), Palette::textBright);
    text.setJustification (juce::Justification::centred);

    body.setText (text);
    bringUp();
}

void GenericDialog::setMessage (const juce::AttributedString& message)
{
    auto text = message;
    text.setJustification (juce::Justification::centred);

    body.setText (text);
    bringUp();
}

void GenericDialog::bringUp()
{
    rebuildContentChildren();
    resized();
    setVisible (true);
    setAlwaysOnTop (true);
    toFront (true);

    // Focus can only go to a field that is on the screen.
    if (textField != nullptr && textField->isShowing())
        textField->grabKeyboardFocus();
}

//==============================================================================
void GenericDialog::showInside (juce::Component* start)
{
    auto* candidate = start;

    for (int depth = 0; depth <= searchDepth && candidate != nullptr; ++depth)
    {
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (candidate))
        {
            editor->addAndMakeVisible (this);
            shownInParent = true;
            parentSizeChanged();
            return;
        }

        candidate = candidate->getParentComponent();
    }
}

void GenericDialog::parentSizeChanged()
{
    if (! shownInParent)
        return;

    if (auto* parent = getParentComponent())
    {
        centreWithSize (parent->getWidth() - 2 * editorInset, parent->getHeight() - 2 * editorInset);
        setAlwaysOnTop (true);
    }
}

juce::String GenericDialog::getText() const
{
    return textField != nullptr ? textField->getText() : juce::String();
}

//==============================================================================
juce::Rectangle<int> GenericDialog::getBoxBounds() const
{
    const auto box = getLocalBounds().reduced (spacing + 20);
    return box.withSizeKeepingCentre (juce::jmin (box.getWidth(), maxBoxSize),
                                      juce::jmin (box.getHeight(), maxBoxSize));
}

void GenericDialog::resized()
{
    if (getHeight() <= 2 * spacing || getWidth() <= 2 * spacing)
        return;

    const auto box = getBoxBounds();

    auto messageHeight = box.getHeight() - rowGap * contentChildren.size() - buttonRow.getHeight() + rowGap;

    if (textField != nullptr)
        messageHeight -= textFieldHeight;

    body.setBounds (box.getX(), box.getY(), box.getWidth(), messageHeight);

    // The rows below the message count from the dialog's top edge, not the
    // box's: with the usual margins the text field overlaps the message's
    // last pixels, which the message leaves empty.
    auto y = messageHeight + rowGap;

    if (textField != nullptr)
    {
        textField->setBounds (box.getX(), y, box.getWidth(), textFieldHeight);
        y += textFieldHeight + rowGap;
    }

    buttonRow.setTopLeftPosition (box.getRight() - buttonRow.getWidth(), y);
}

void GenericDialog::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (juce::Colours::black);
    g.setOpacity (0.8f);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);

    g.setColour (Palette::textBright);
    g.drawRoundedRectangle (5.0f, 5.0f, (float) (width - 10), (float) (height - 10), 6.0f, 2.0f);

    g.beginTransparencyLayer (0.3f);
    g.drawImage (assets->bannerImage,
                 juce::Rectangle<int> (width / 2, 10, width / 2 - 20, 50).toFloat(),
                 juce::RectanglePlacement (juce::RectanglePlacement::xRight));
    g.endTransparencyLayer();
}

//==============================================================================
void GenericDialog::buttonClicked (juce::Button* clicked)
{
    auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (clicked));

    if (index < 0)
        index = buttons.size();

    // Either receiver may delete this dialog, and with it onResult while it
    // runs: both are taken out first, and nothing of the dialog is touched
    // after the first call.
    auto* const receiver = callback;
    const auto resultFunction = onResult;
    const juce::Component::SafePointer<GenericDialog> self (this);

    if (isCurrentlyModal())
        exitModalState (0);

    if (self != nullptr)
        setVisible (false);

    if (receiver != nullptr)
        receiver->dialogFinished (index);

    if (resultFunction)
        resultFunction (index);
}

} // namespace mxq
