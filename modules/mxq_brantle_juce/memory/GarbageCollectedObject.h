#pragma once

namespace mxq
{

/** A reference-counted object that is owned by the GarbageCollector from the
    moment it is constructed, so that it can be handed out as a plain pointer.

    Whoever receives such a pointer must take a counted reference (for
    example a juce::ReferenceCountedObjectPtr) before control returns to the
    message loop: the collector's next sweep deletes every object that only
    the collector still holds. Create these objects with new, never on the
    stack or as members.

    Registration takes the collector's list lock, so any thread may make
    them. But sweeps run on the message thread, and one that runs between an
    object's construction on another thread and its maker taking a reference
    deletes it: make them on the message thread, or where it cannot sweep.
*/
class GarbageCollectedObject : public juce::ReferenceCountedObject
{
public:
    GarbageCollectedObject();

protected:
    ~GarbageCollectedObject() override;

private:
    friend class GarbageCollector;

    JUCE_DECLARE_NON_COPYABLE (GarbageCollectedObject)
};

} // namespace mxq
