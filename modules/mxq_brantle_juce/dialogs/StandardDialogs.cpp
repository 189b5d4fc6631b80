/*
 * Builds the two ready-made dialogs: each makes a GenericDialog, adds its field and buttons, lays
 * it over the editor found from parent, sets the text, which brings it up, then hands ownership to
 * the caller.
 */
namespace mxq
{

const char* const textEntryAllowedCharacters =
    "_- ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

GenericDialog* showTextEntryDialog (const juce::String& title, const juce::String& message,
                                    juce::Component* parent, const juce::String& initialText)
{
    auto dialog = std::make_unique<GenericDialog>();
    dialog->addTextField ({}, initialText);

    // Installed after the initial text, which therefore stays as given.
    dialog->getTextEditor()->setInputFilter (
        new juce::TextEditor::LengthAndCharacterRestriction (textEntryMaxLength, textEntryAllowedCharacters),
        true);

    // Added in this order, Ok reports index 0 and Cancel index 1.
    dialog->addButton ("Ok", juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", juce::KeyPress (juce::KeyPress::escapeKey));

    if (parent != nullptr)
        dialog->showInside (parent);

    dialog->setTitleAndMessage (title, message);
    return dialog.release();
}

GenericDialog* showYesNoDialog (const juce::String& title, const juce::String& message,
                                juce::Component* parent)
{
    auto dialog = std::make_unique<GenericDialog>();
    // A default KeyPress has key code 0, so Yes gets no shortcut.
    dialog->addButton ("Yes", juce::KeyPress());
    dialog->addButton ("No", juce::KeyPress (juce::KeyPress::escapeKey));

    if (parent != nullptr)
        dialog->showInside (parent);

    dialog->setTitleAndMessage (title, message);
    return dialog.release();
}

} // namespace mxq
