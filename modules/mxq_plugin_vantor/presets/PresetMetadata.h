#pragma once

namespace mxq
{

/** The "__metadata" child of a state tree, which carries the preset's name.

    Looking at a valid tree gives it that child if it has none yet (appended
    last, without undo); an invalid tree stays as it is.
*/
class PresetMetadata
{
public:
    explicit PresetMetadata (juce::ValueTree state);

    /** The stored name, or "Untitled" when there is none. */
    juce::String getName() const;

    /** Does nothing on an invalid tree. */
    void setName (const juce::String& name);

    static const juce::Identifier metadataType;
    static const juce::Identifier nameProperty;

    juce::ValueTree metadata;
};

} // namespace mxq
