namespace mxq
{

// Made at load, before the registrations below it in this unit use it.
JUCE_IMPLEMENT_SINGLETON (SerializableFactory)

const juce::Identifier SerializableFactory::serializedObjectId ("serialized_object");

SerializableFactory::~SerializableFactory()
{
    clearSingletonInstance();
}

SerializableFactory::Registry& SerializableFactory::getRegistry()
{
    static Registry registry;
    return registry;
}

void SerializableFactory::registerType (const juce::String& typeName, Creator creator)
{
    getRegistry()[typeName] = std::move (creator);
}

} // namespace mxq
