#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Opens a hosted plug-in's editor in a real top-level window, the way a host
    does, checks what the plug-in drew into it, and closes it again.

    Needs an X display (Xvfb will do). The checks are Zoli's: a 280 x 208
    editor with the header fill, the line under the header and the lit lamp of
    its "ON" switch, and a knob that lights its value ring under the mouse.
*/
namespace editor_window
{
    /** Installs an X error handler that logs and carries on, as hosts do.
        Without one, Xlib's default handler ends the process on the first
        harmless error (Xvfb without a window manager lacks some atoms).
    */
    void installXErrorHandler();

    /** Delivers pending messages and timer callbacks for a while. */
    void runMessageLoop (int milliseconds);

    struct Result
    {
        bool ok = true;
        juce::StringArray lines;

        void check (bool condition, const juce::String& what);
    };

    /** Opens the instance's editor once, checks it and closes it. When
        screenshotFile is not empty, the window's pixels are saved there as a
        PNG.
    */
    Result openCheckAndClose (juce::AudioPluginInstance&, const juce::File& screenshotFile);
}
