/*
 * Loads libX11 and libXtst at run time and moves or presses the real pointer through XTest,
 * syncing after each request. The constructor leaves display null when DISPLAY is unset, a library
 * is missing or a symbol is absent. Every pointer method then returns at once.
 */
#include "RealPointer.h"
#include "MessagePump.h"

namespace mxq::test
{

RealPointer::RealPointer()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;

    if (! x11.open ("libX11.so.6") || ! xtst.open ("libXtst.so.6"))
        return;

    using OpenDisplay = void* (*) (const char*);
    auto openDisplay = (OpenDisplay) x11.getFunction ("XOpenDisplay");
    closeDisplay = (CloseDisplay) x11.getFunction ("XCloseDisplay");
    sync = (Sync) x11.getFunction ("XSync");
    fakeMotion = (FakeMotion) xtst.getFunction ("XTestFakeMotionEvent");
    fakeButton = (FakeButton) xtst.getFunction ("XTestFakeButtonEvent");

    if (openDisplay == nullptr || closeDisplay == nullptr || sync == nullptr
        || fakeMotion == nullptr || fakeButton == nullptr)
        return;

    // XOpenDisplay with a null name opens the display named by DISPLAY.
    display = openDisplay (nullptr);
}

RealPointer::~RealPointer()
{
    if (display != nullptr)
        closeDisplay (display);
}

void RealPointer::moveTo (juce::Point<int> p)
{
    if (display == nullptr)
        return;

    // Screen -1 means the pointer's current screen, and a delay of 0 sends the motion at once.
    fakeMotion (display, -1, p.x, p.y, 0);
    flush();
}

void RealPointer::press (int button)
{
    if (display == nullptr)
        return;

    fakeButton (display, (unsigned int) button, 1, 0);
    flush();
}

void RealPointer::release (int button)
{
    if (display == nullptr)
        return;

    fakeButton (display, (unsigned int) button, 0, 0);
    flush();
}

void RealPointer::drag (juce::Point<int> from, juce::Point<int> to, int steps)
{
    moveTo (from);
    settle();
    press();
    settle();

    for (int i = 1; i <= steps; ++i)
    {
        // Integer steps from the start point; the last one, where i equals steps, lands exactly on
        // the target, and each step is given 30 ms to arrive.
        moveTo (from + (to - from) * i / steps);
        settle (30);
    }

    release();
    settle();
}

void RealPointer::settle (int milliseconds)
{
    zoli_test::pumpMessagesFor (milliseconds);
}

bool RealPointer::settleUntil (std::function<bool()> condition, int timeoutMilliseconds)
{
    return zoli_test::pumpMessagesUntil (condition, timeoutMilliseconds);
}

void RealPointer::flush()
{
    // Blocks until the server has processed every request sent so far, before the caller pumps
    // messages.
    sync (display, 0);
}

} // namespace mxq::test
