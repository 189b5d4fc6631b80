#pragma once

namespace mxq
{

/** Opens web pages and shows files in the desktop's file manager.

    The preset user interface goes through one of these, never to JUCE
    directly, so that tests can put a recorder in its place instead of
    starting a browser or a file manager.
*/
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;

    /** Opens the address in the default browser; false when nothing could be started. */
    virtual bool openWebPage (const juce::URL& address);

    /** Shows the file or folder in the desktop's file manager. */
    virtual void revealFile (const juce::File& file);

    /** The opener that does the real thing. */
    static DesktopOpener& getDefault();
};

} // namespace mxq
