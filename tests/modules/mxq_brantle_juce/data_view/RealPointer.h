#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace mxq::test
{

/** Moves and presses the X server's real pointer through the XTest extension,
    so that events reach windows the way a user's mouse sends them. Loaded at
    run time; isAvailable() is false without a display or without libXtst.
*/
class RealPointer
{
public:
    RealPointer();
    ~RealPointer();

    bool isAvailable() const noexcept { return display != nullptr; }

    void moveTo (juce::Point<int> screenPosition);
    void press (int button = 1);
    void release (int button = 1);

    /** Presses at from, moves to to in steps (letting the app see each one),
        then releases. */
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 10);

    /** Runs the message loop for a while, so that JUCE reads the X events. */
    static void settle (int milliseconds = 100);

    /** Runs the message loop until the condition holds or the time-out passes
        (a busy machine may take a while to deliver the events); returns the
        condition's last answer. */
    static bool settleUntil (std::function<bool()> condition, int timeoutMilliseconds = 10000);

private:
    void flush();

    juce::DynamicLibrary x11, xtst;
    void* display = nullptr;

    using CloseDisplay = int (*) (void*);
    using Sync = int (*) (void*, int);
    using FakeMotion = int (*) (void*, int, int, int, unsigned long);
    using FakeButton = int (*) (void*, unsigned int, int, unsigned long);

    CloseDisplay closeDisplay = nullptr;
    Sync sync = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
};

} // namespace mxq::test
