namespace mxq
{

JUCE_IMPLEMENT_SINGLETON (GarbageCollector)

GarbageCollector::GarbageCollector()
{
    startTimer (sweepIntervalMs);
}

GarbageCollector::~GarbageCollector()
{
    clearSingletonInstance();
    collect();

    // Whatever is still held elsewhere keeps the collector's count: its
    // other holders never delete it. Releasing it here instead could delete
    // objects while their holders are still being torn down.
    {
        const juce::ScopedLock sl (listLock);
        objects.clear();
    }

    stopTimer();
}

void GarbageCollector::addObject (GarbageCollectedObject* object)
{
    jassert (object != nullptr);

    if (auto* collector = getInstance())
    {
        const juce::ScopedLock sl (collector->listLock);
        object->incReferenceCount();
        collector->objects.push_back (object);
    }
    else
    {
        // Only a collected object made by the collector's own constructor
        // could get here.
        jassertfalse;
    }
}

void GarbageCollector::sweep()
{
    const juce::ScopedLock sweeping (sweepLock);

    std::list<GarbageCollectedObject*>::iterator next;

    {
        const juce::ScopedLock sl (listLock);
        next = objects.begin();
    }

    for (;;)
    {
        GarbageCollectedObject* toDelete = nullptr;

        {
            const juce::ScopedLock sl (listLock);

            if (next == objects.end())
                break;

            auto* object = *next;

            if (object->getReferenceCount() == 1)
            {
                next = objects.erase (next);

                // Another thread may have taken a reference since the count
                // was read: then it simply keeps the object.
                if (object->decReferenceCountWithoutDeleting())
                    toDelete = object;
            }
            else
            {
                ++next;
            }
        }

        delete toDelete;
    }
}

void GarbageCollector::collect()
{
    for (int pass = 0; pass < maxPasses && getNumObjects() > 0; ++pass)
        sweep();
}

int GarbageCollector::getNumObjects() const
{
    const juce::ScopedLock sl (listLock);
    return (int) objects.size();
}

void GarbageCollector::timerCallback()
{
    sweep();
}

} // namespace mxq
