#pragma once

namespace mxq
{

/** Holds one counted reference to every GarbageCollectedObject and, twice a
    second, releases those that nobody else holds any more.

    The process has one collector at a time. It is created by the first
    collected object and deleted with JUCE's other DeletedAtShutdown objects;
    the next collected object after that creates a new one.
*/
class GarbageCollector : public juce::DeletedAtShutdown,
                         public juce::Timer
{
public:
    ~GarbageCollector() override;

    /** Takes a counted reference to a newly constructed object. */
    static void addObject (GarbageCollectedObject*);

    /** One pass over the list in order of registration: every object that
        only the collector holds is released and leaves the list. An object
        whose deletion frees a later one lets the same pass release that one
        too; an earlier one waits for the next pass.
    */
    void sweep();

    /** Sweeps until the list is empty, but at most maxPasses times. */
    void collect();

    /** How many objects the collector currently holds. */
    int getNumObjects() const;

    static constexpr int sweepIntervalMs = 500;
    static constexpr int maxPasses = 100;

    JUCE_DECLARE_SINGLETON (GarbageCollector, false)

private:
    GarbageCollector();

    void timerCallback() override;

    // Objects may be made on any thread, while sweeps run on the message
    // thread, so the list has a lock of its own. Nothing is deleted while
    // it is held: a destructor may well create or release other objects.
    std::list<GarbageCollectedObject*> objects;
    juce::CriticalSection listLock;

    // Only one sweep walks the list at a time; it keeps its place across
    // the deletions it makes outside the list's lock.
    juce::CriticalSection sweepLock;

    JUCE_DECLARE_NON_COPYABLE (GarbageCollector)
};

} // namespace mxq
