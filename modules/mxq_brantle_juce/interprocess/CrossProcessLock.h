#pragma once

namespace mxq
{

/** A lock that excludes every other process of this user that opens a lock
    of the same name. Entries on one object nest: each successful enter()
    needs its own exit().
*/
class CrossProcessLock
{
public:
    virtual ~CrossProcessLock() = default;

    /** Waits at most timeoutMs for the lock (a negative time-out waits for
        ever). False when the lock was not taken, whatever the reason.
    */
    virtual bool enter (int timeoutMs) = 0;

    /** Releases one successful enter(); does nothing when the lock is not held. */
    virtual void exit() = 0;

    /** Made for this platform: a lock file in this user's private runtime
        folder where there is one, JUCE's inter-process lock elsewhere.
    */
    static std::unique_ptr<CrossProcessLock> create (const juce::String& name);
};

} // namespace mxq
