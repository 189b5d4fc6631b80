#pragma once

// Message-loop and mouse helpers for component tests that run without a
// display: deliver what is queued (async clicks, callAsync, repaints) and
// build mouse events the way JUCE's own input code would.

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // JUCE's own message-loop step; its plug-in wrappers declare it the same way.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace zoli_test
{

/** Runs the message loop until nothing is pending. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** A mouse event at a local position of a component, from the main mouse
    source, with these buttons and keys held. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position = {},
                                       juce::ModifierKeys mods = {}, int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, position, now, numberOfClicks, false);
}

} // namespace zoli_test
