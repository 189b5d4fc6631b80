#pragma once

/** Counts what a real-time thread must never do: heap calls (malloc and its
    relatives, which every operator new goes through) and mutex locks (every
    juce::CriticalSection and std::mutex goes through pthread_mutex_lock).

    Only the thread that started a watch is counted, so timers and the message
    thread running beside it do not disturb the figures. The program replaces
    the C allocator entry points with counting ones that forward to glibc's,
    which sanitizer builds cannot have: there the probe is unavailable.
*/
namespace AudioThreadProbe
{
    struct Counts
    {
        long allocations = 0;  // malloc, calloc, realloc and the aligned forms
        long releases = 0;     // free of a non-null pointer
        long mutexLocks = 0;

        bool isClean() const noexcept { return allocations == 0 && releases == 0 && mutexLocks == 0; }
    };

    bool isAvailable() noexcept;

    /** Starts counting from zero on the calling thread. */
    void startWatching() noexcept;

    /** Stops counting on the calling thread and returns what it saw. */
    Counts stopWatching() noexcept;
}
