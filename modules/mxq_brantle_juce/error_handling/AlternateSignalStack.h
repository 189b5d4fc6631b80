#pragma once

namespace mxq
{

/** A stack of its own for the signal handlers of the thread that makes it,
    for as long as it lives.

    A thread whose stack has overflowed has no room left to run a crash
    handler on: the handler faults again and the process dies without a
    report. The kernel switches to this stack for handlers installed with
    SA_ONSTACK. Each thread needs one of its own; this covers only the thread
    that made it. What the thread had before (a host's stack, or none) is
    given back when it goes, on the same thread. Destroyed on another thread,
    it cannot touch the thread it was made for, and leaves its memory mapped
    for that thread to go on using.

    Does nothing where crash reports do not come through signals (Windows).
*/
class AlternateSignalStack
{
public:
    AlternateSignalStack();
    ~AlternateSignalStack();

    /** Usable bytes; a guard page below them catches a handler that runs off its end. */
    static size_t getUsableSize();

private:
    void* memory = nullptr;      // the whole mapping, guard page first
    size_t mappedSize = 0;
    juce::Thread::ThreadID owner = nullptr;

    // What the thread had before, to give back.
    void* previousStack = nullptr;
    size_t previousSize = 0;
    int previousFlags = 0;

    JUCE_DECLARE_NON_COPYABLE (AlternateSignalStack)
};

} // namespace mxq
