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

/** Runs the message loop until the condition holds or the time is up; false
    when it never held. */
template <typename Condition>
bool pumpMessagesUntil (Condition condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Runs the message loop for a while, whatever happens. */
inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

/** A mouse event at a local position of a component, from the main mouse
    source, with these buttons and keys held; downAt is where the button went
    down, and the event counts as a drag when it differs from the position. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position,
                                       juce::ModifierKeys mods, int numberOfClicks,
                                       juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();

    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, downAt, now, numberOfClicks, downAt != position);
}

/** A mouse event where the button went down. */
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::Point<float> position = {},
                                       juce::ModifierKeys mods = {}, int numberOfClicks = 1)
{
    return mouseEventFor (component, position, mods, numberOfClicks, position);
}

/** A left-button event at a position, for a press that began at downAt. */
inline juce::MouseEvent dragEventFor (juce::Component& component, juce::Point<float> downAt, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return mouseEventFor (component, position, mods, 1, downAt);
}

} // namespace zoli_test
