/*
 * Keeps a toggle button and a parameter in step both ways: a juce::ParameterAttachment sends
 * parameter changes to the button through showValue, and each click goes back through
 * buttonClicked as one complete gesture. The showing flag, true only while showValue runs, keeps a
 * displayed value from being sent back as a click.
 */
#include "SwitchAttachment.h"

#include <cmath>

SwitchAttachment::SwitchAttachment (juce::AudioProcessorValueTreeState& state,
                                    const juce::String& parameterID,
                                    juce::Button& buttonToUse)
    : button (buttonToUse)
{
    auto* parameter = state.getParameter (parameterID);

    // With an unknown id no attachment is made and no listener is added, so clicks change only the
    // button.
    if (parameter == nullptr)
    {
        jassertfalse;
        return;
    }

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                              [this, parameter] (float value)
                                                              {
                                                                  // A host's NaN reaches the listeners though the
                                                                  // parameter kept its value: show that value.
                                                                  if (! std::isfinite (value))
                                                                      value = parameter->convertFrom0to1 (parameter->getValue());

                                                                  showValue (value);
                                                              },
                                                              state.undoManager);
    attachment->sendInitialUpdate();
    button.addListener (this);
}

SwitchAttachment::~SwitchAttachment()
{
    button.removeListener (this);
}

void SwitchAttachment::showValue (float value)
{
    // Showing a value must not be taken for a click that sets it.
    const juce::ScopedValueSetter<bool> guard (showing, true);
    // With sendNotificationSync, the listener's buttonClicked runs before this returns, while
    // showing is still true, so that call sets nothing.
    button.setToggleState (isOn (value), juce::sendNotificationSync);
}

void SwitchAttachment::buttonClicked (juce::Button*)
{
    if (showing || attachment == nullptr)
        return;

    // The toggle state becomes the parameter's 0 or 1, sent as one whole gesture through the
    // state's undo manager.
    attachment->setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
