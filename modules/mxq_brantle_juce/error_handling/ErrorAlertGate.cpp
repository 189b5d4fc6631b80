/*
 * Keeps one waiting slot under a spin lock: tryToStart claims it or counts the error as later, and
 * finish frees it and adds that count to the alert's text.
 */
namespace mxq
{

bool ErrorAlertGate::tryToStart()
{
    const juce::SpinLock::ScopedLockType sl (lock);

    if (waiting)
    {
        ++numLater;
        return false;
    }

    waiting = true;
    return true;
}

juce::String ErrorAlertGate::finish (const juce::String& firstText)
{
    juce::int64 later = 0;

    {
        const juce::SpinLock::ScopedLockType sl (lock);
        // Read and reset under the same lock, so an error counted after this belongs to the next
        // alert.
        later = numLater;
        numLater = 0;
        waiting = false;
    }

    if (later == 0)
        return firstText;

    return firstText + "\n\n(" + juce::String (later) + (later == 1 ? " more error" : " more errors")
            + " followed; see the log.)";
}

int ErrorAlertGate::getNumWaiting() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return waiting ? 1 : 0;
}

} // namespace mxq
