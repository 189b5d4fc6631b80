#pragma once

namespace mxq
{

/** The characters a name typed into showTextEntryDialog may hold: the
    underscore, the hyphen, the space, ASCII letters and digits. */
extern const char* const textEntryAllowedCharacters;

/** The most characters a name typed into showTextEntryDialog may have. */
constexpr int textEntryMaxLength = 48;

/** Asks for a name over the plug-in editor that holds parent: a text field
    starting with initialText, "Ok" (Return, index 0) and "Cancel" (Escape,
    index 1). The field takes the focus with its text selected.

    Typing and pasting are limited to textEntryMaxLength characters from
    textEntryAllowedCharacters; the initial text is kept as given, so callers
    that make file names from the result must still check it.

    The dialog is shown when this returns. The caller owns it, learns the
    answer through its onResult and reads the name with getText. Without an
    editor among parent and its ancestors it is built but has no parent, so
    nothing is seen.
*/
GenericDialog* showTextEntryDialog (const juce::String& title, const juce::String& message,
                                    juce::Component* parent, const juce::String& initialText);

/** Asks a yes/no question over the plug-in editor that holds parent: "Yes"
    (index 0, no key) and "No" (Escape, index 1). Ownership and failure as for
    showTextEntryDialog.
*/
GenericDialog* showYesNoDialog (const juce::String& title, const juce::String& message,
                                juce::Component* parent);

} // namespace mxq
