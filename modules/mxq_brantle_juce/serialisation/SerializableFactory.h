#pragma once

namespace mxq
{

/** The process-wide registry of the types that can be rebuilt from a tree.

    The registry maps a type name to a creator that rebuilds an object from
    a tree (a new object, or null). It outlives the factory object, which is
    deleted with JUCE's other DeletedAtShutdown objects and made again by the
    next getInstance. The registry has no lock: register and look up types on
    the message thread (or at load, before anything else runs).
*/
class SerializableFactory : public juce::DeletedAtShutdown
{
public:
    using Creator = std::function<juce::ReferenceCountedObject* (const juce::ValueTree&)>;
    using Registry = std::map<juce::String, Creator>;

    ~SerializableFactory() override;

    static Registry& getRegistry();

    /** Stores the creator under the name, replacing any earlier one. */
    void registerType (const juce::String& typeName, Creator creator);

    /** The name for a tree that holds a serialised object. */
    static const juce::Identifier serializedObjectId;

    JUCE_DECLARE_SINGLETON (SerializableFactory, false)

private:
    SerializableFactory() = default;

    JUCE_DECLARE_NON_COPYABLE (SerializableFactory)
};

} // namespace mxq
