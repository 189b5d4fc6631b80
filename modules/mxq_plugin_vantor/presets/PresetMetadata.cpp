/*
 * Gives access to the name stored in a preset's metadata child. The constructor finds or creates
 * that child once, and getName and setName work only through the stored handle.
 */
namespace mxq
{

const juce::Identifier PresetMetadata::metadataType ("__metadata");
const juce::Identifier PresetMetadata::nameProperty ("name");

PresetMetadata::PresetMetadata (juce::ValueTree state)
{
    if (! state.isValid())
        return;

    metadata = state.getChildWithName (metadataType);

    if (! metadata.isValid())
    {
        metadata = juce::ValueTree (metadataType);
        // A ValueTree handle shares its node, so names set later through metadata show up inside
        // state.
        state.appendChild (metadata, nullptr);
    }
}

juce::String PresetMetadata::getName() const
{
    const auto name = metadata.getProperty (nameProperty).toString();
    // An invalid tree has no properties either, so it also reads as "Untitled".
    return name.isEmpty() ? juce::String ("Untitled") : name;
}

void PresetMetadata::setName (const juce::String& name)
{
    if (metadata.isValid())
        metadata.setProperty (nameProperty, name, nullptr);
}

} // namespace mxq
