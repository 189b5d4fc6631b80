/*
 * Registers each instance with GarbageCollector during construction; destruction adds nothing.
 */
namespace mxq
{

GarbageCollectedObject::GarbageCollectedObject()
{
    GarbageCollector::addObject (this);
}

GarbageCollectedObject::~GarbageCollectedObject() = default;

} // namespace mxq
