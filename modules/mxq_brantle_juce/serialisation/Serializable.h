#pragma once

namespace mxq
{

/** An object that can write its state as properties of a juce::ValueTree. */
class Serializable
{
public:
    virtual ~Serializable() = default;

    /** Writes the object's state as properties of data and reports the type
        name it registers under and the version of its format.
    */
    virtual void serialise (juce::ValueTree& data, int& version, juce::String& typeName) = 0;

    /** A text for people; by default the object's class name in braces. */
    virtual juce::String getDescription();
};

} // namespace mxq
