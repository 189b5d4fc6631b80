#pragma once

namespace mxq
{

/** Lets one ERROR alert at a time wait for the message thread.

    Posting an alert for every error would let a runaway error loop fill the
    message queue without bound. While an alert is waiting (posted but not
    yet shown), further errors only add to its count, and it says how many
    came when it is shown. Any thread may use it.
*/
class ErrorAlertGate
{
public:
    ErrorAlertGate() = default;

    /** True when the caller should post an alert now, which then waits until
        it calls finish(); false when one is waiting already, and this error
        has been counted in it.
    */
    bool tryToStart();

    /** Ends the wait of the posted alert, as it is shown or when it could not
        be posted, and lets the next error post again. Returns the alert's
        text with the count of the errors that came while it waited.
    */
    juce::String finish (const juce::String& firstText);

    /** How many alerts are waiting: 0 or 1. */
    int getNumWaiting() const;

private:
    mutable juce::SpinLock lock;
    bool waiting = false;
    juce::int64 numLater = 0;

    JUCE_DECLARE_NON_COPYABLE (ErrorAlertGate)
};

} // namespace mxq
