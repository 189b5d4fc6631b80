#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "MessagePump.h"

namespace zoli_test
{

/** Key presses made by the X server's test extension (XTest), as a keyboard
    would make them: they reach whichever window has the input focus, and
    JUCE sees them as real key events, with the key state that button
    shortcuts read. Needs a display and the XTest client library (Debian's
    libxtst6); both are loaded at run time, so nothing links against X.
*/
class RealKeyboard
{
public:
    // X key symbols.
    static constexpr unsigned long returnKey = 0xff0d;
    static constexpr unsigned long escapeKey = 0xff1b;
    static constexpr unsigned long slashKey  = 0x2f;

    RealKeyboard()
    {
        if (! x11.open ("libX11.so.6") || ! xtest.open ("libXtst.so.6"))
            return;

        openDisplay   = (OpenDisplay)   x11.getFunction ("XOpenDisplay");
        closeDisplay  = (CloseDisplay)  x11.getFunction ("XCloseDisplay");
        keysymToCode  = (KeysymToCode)  x11.getFunction ("XKeysymToKeycode");
        sync          = (Sync)          x11.getFunction ("XSync");
        fakeKeyEvent  = (FakeKeyEvent)  xtest.getFunction ("XTestFakeKeyEvent");

        if (openDisplay != nullptr && closeDisplay != nullptr && keysymToCode != nullptr
             && sync != nullptr && fakeKeyEvent != nullptr)
            display = openDisplay (nullptr);
    }

    ~RealKeyboard()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    bool isAvailable() const noexcept   { return display != nullptr; }

    /** Presses and releases the key with this X key symbol (for small letters
        and digits, their ASCII code). No modifier is held, so a capital's
        symbol types a small letter. */
    bool tap (unsigned long keysym)
    {
        return send (keysym, true) && send (keysym, false);
    }

    /** Taps each character's key in turn: small letters, digits and space. */
    bool type (const char* text)
    {
        for (auto* c = text; *c != 0; ++c)
            if (! tap ((unsigned long) (unsigned char) *c))
                return false;

        return true;
    }

private:
    bool send (unsigned long keysym, bool isPress)
    {
        if (display == nullptr)
            return false;

        const auto code = keysymToCode (display, keysym);

        if (code == 0)
            return false;

        fakeKeyEvent (display, code, isPress ? 1 : 0, 0);
        sync (display, 0);
        return true;
    }

    using OpenDisplay  = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using KeysymToCode = unsigned char (*) (void*, unsigned long);
    using Sync         = int (*) (void*, int);
    using FakeKeyEvent = int (*) (void*, unsigned int, int, unsigned long);

    juce::DynamicLibrary x11, xtest;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    KeysymToCode keysymToCode = nullptr;
    Sync sync = nullptr;
    FakeKeyEvent fakeKeyEvent = nullptr;
    void* display = nullptr;
};

/** Puts a component on the screen as a window of its own and waits until the
    window has the keyboard focus. */
inline bool showFocusedWindow (juce::Component& window)
{
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);

    return pumpMessagesUntil ([&window] {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return false;

        if (! peer->isFocused())
            peer->grabFocus();

        return peer->isFocused();
    });
}

} // namespace zoli_test
