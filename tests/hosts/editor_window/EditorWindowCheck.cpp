#include "EditorWindowCheck.h"
#include "MessagePump.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace editor_window
{

namespace
{
    int logXError (::Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d for request %d (ignored)\n",
                      (int) event->error_code, (int) event->request_code);
        return 0;
    }

    /** The window's pixels as the X server shows them, children included. */
    juce::Image grabWindow (juce::ComponentPeer& peer)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return {};

        const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
        XWindowAttributes attributes {};
        juce::Image image;

        if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
        {
            if (auto* x = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                     AllPlanes, ZPixmap))
            {
                image = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
                juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

                for (int py = 0; py < attributes.height; ++py)
                {
                    for (int px = 0; px < attributes.width; ++px)
                    {
                        const auto value = XGetPixel (x, px, py);
                        pixels.setPixelColour (px, py, juce::Colour ((juce::uint8) ((value & x->red_mask) >> 16),
                                                                     (juce::uint8) ((value & x->green_mask) >> 8),
                                                                     (juce::uint8) (value & x->blue_mask)));
                    }
                }

                XDestroyImage (x);
            }
        }

        XCloseDisplay (display);
        return image;
    }

    /** Puts the pointer at a point of the window, as a user moving the mouse
        there would. */
    void movePointer (juce::ComponentPeer& peer, juce::Point<int> position)
    {
        if (auto* display = XOpenDisplay (nullptr))
        {
            const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
            XWarpPointer (display, None, window, 0, 0, 0, 0, position.x, position.y);
            XFlush (display);
            XCloseDisplay (display);
        }
    }

    /** JUCE 7.0.5's LV2 host on Linux embeds the plug-in's UI twice over: in
        the window of a desktop XEmbedComponent of its own, whose window is in
        turn embedded in the editor. The outer embedding takes the X
        ConfigureNotify events of that window for itself, so the inner
        component can miss the size its window is given and stay 1 x 1. It
        then sizes the window it holds the plug-in in to 1 x 1 as well, and
        the plug-in's window, though mapped and painted, shows nothing. The
        plug-in cannot see or mend this; a host that delivered the event would
        do what this does: give the component the size its window has.
    */
    int resizeHostEmbeddingsToTheirWindows()
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return 0;

        int resized = 0;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* embedding = dynamic_cast<juce::XEmbedComponent*> (desktop.getComponent (i));
            auto* peer = embedding != nullptr ? embedding->getPeer() : nullptr;

            if (peer == nullptr)
                continue;

            const auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, window, &attributes) == 0)
                continue;

            const auto scale = peer->getPlatformScaleFactor();
            const auto width = juce::roundToInt (attributes.width / scale);
            const auto height = juce::roundToInt (attributes.height / scale);

            if (width > 1 && height > 1 && (embedding->getWidth() != width || embedding->getHeight() != height))
            {
                embedding->setSize (width, height);
                ++resized;
            }
        }

        XCloseDisplay (display);
        return resized;
    }

    juce::String hex (juce::Colour c)
    {
        return c.toDisplayString (false);
    }
}

void installXErrorHandler()
{
    XSetErrorHandler (logXError);
}

void runMessageLoop (int milliseconds)
{
    zoli_test::pumpMessagesFor (milliseconds);
}

void Result::check (bool condition, const juce::String& what)
{
    lines.add ((condition ? "ok   " : "FAIL ") + what);
    ok = ok && condition;
}

Result openCheckAndClose (juce::AudioPluginInstance& instance, const juce::File& screenshotFile)
{
    Result result;
    result.check (instance.hasEditor(), "the plug-in has an editor");

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    result.check (editor != nullptr, "the plug-in created its editor");

    if (editor == nullptr)
        return result;

    result.check (editor->getWidth() == 280 && editor->getHeight() == 208,
                  "editor size " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));

    auto window = std::make_unique<juce::DocumentWindow> ("Zoli host", juce::Colours::black, 0, true);
    window->setUsingNativeTitleBar (true);
    window->setContentNonOwned (editor.get(), true);
    window->setTopLeftPosition (40, 40);
    window->setVisible (true);

    // Wait for the plug-in to paint: the lamp is the last thing to check.
    const juce::Point<int> header { 10, 10 }, lineLeft { 0, 44 }, lineRight { 279, 44 }, lamp { 140, 128 };
    juce::Image shot;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        runMessageLoop (100);

        if (resizeHostEmbeddingsToTheirWindows() > 0)
        {
            result.lines.add ("note the host's embedding window was given the size it has on screen");
            continue;
        }

        if (auto* peer = editor->getPeer(); peer != nullptr && editor->isShowing())
        {
            shot = grabWindow (*peer);

            if (shot.isValid() && shot.getWidth() >= 280 && shot.getHeight() >= 208
                 && shot.getPixelAt (lamp.x, lamp.y) == juce::Colours::white)
                break;
        }
    }

    result.check (editor->isShowing(), "the editor shows in a window on the desktop");
    result.check (shot.isValid(), "the window's pixels could be read");

    if (shot.isValid())
    {
        // The editor sits at the top left of its window.
        const auto at = [&] (juce::Point<int> p) { return shot.getPixelAt (p.x, p.y); };

        result.check (at (header) == juce::Colour (0xff0c0c0c), "header fill " + hex (at (header)));
        result.check (at (lineLeft) == juce::Colour (0xff474747), "header line, left " + hex (at (lineLeft)));
        result.check (at (lineRight) == juce::Colour (0xff474747), "header line, right " + hex (at (lineRight)));
        result.check (at (lamp) == juce::Colours::white, "lit lamp " + hex (at (lamp)));

        // Under the mouse the knob's value ring shows at full strength: pink
        // 0xffff69b4 where it is 80 % pink over the dark track otherwise.
        const juce::Point<int> noiseKnobFace { 66, 95 }, noiseRing { 34, 95 }, away { 140, 60 };
        const auto ringBefore = at (noiseRing);
        result.check (ringBefore.getRed() < 0xf0, "noise knob ring away from the mouse " + hex (ringBefore));

        if (auto* peer = editor->getPeer())
        {
            juce::Colour ringUnderMouse;

            for (int attempt = 0; attempt < 20 && ringUnderMouse != juce::Colour (0xffff69b4); ++attempt)
            {
                movePointer (*peer, noiseKnobFace);
                runMessageLoop (100);
                ringUnderMouse = grabWindow (*peer).getPixelAt (noiseRing.x, noiseRing.y);
            }

            result.check (ringUnderMouse == juce::Colour (0xffff69b4),
                          "noise knob ring under the mouse " + hex (ringUnderMouse));

            movePointer (*peer, away);
            runMessageLoop (300);
        }

        if (screenshotFile != juce::File())
        {
            screenshotFile.deleteFile();

            if (auto stream = screenshotFile.createOutputStream())
                juce::PNGImageFormat().writeImageToStream (shot, *stream);
        }
    }

    window->clearContentComponent();
    window.reset();
    editor.reset();
    runMessageLoop (200);

    result.check (instance.getActiveEditor() == nullptr, "the editor is gone after closing");
    return result;
}

} // namespace editor_window
