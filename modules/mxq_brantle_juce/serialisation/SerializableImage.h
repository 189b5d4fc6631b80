#pragma once

namespace mxq
{

/** An image that writes itself into a tree as PNG bytes, and the creator
    that rebuilds it from such a tree (registered as "serializableimage").

    juce::Image cannot be derived from, so the picture is held, not
    inherited; it converts to a juce::Image wherever one is expected.

    Like every GarbageCollectedObject it is made with new and owned by the
    collector until someone takes a counted reference to it.
*/
class SerializableImage : public GarbageCollectedObject,
                          public Serializable
{
public:
    explicit SerializableImage (const juce::Image& picture = {});
    ~SerializableImage() override;

    using Ptr = juce::ReferenceCountedObjectPtr<SerializableImage>;

    /** Rebuilds an image from a tree's "image" property (PNG, JPEG or GIF
        bytes in the text form of juce::MemoryBlock::toBase64Encoding).
        Null when the tree has no such property; an object holding a null
        image when the text or the picture is bad or too large.
    */
    static juce::ReferenceCountedObject* createFromTree (const juce::ValueTree& tree);

    /** Writes the picture as PNG into the "image" property. A null image
        writes nothing there.
    */
    void serialise (juce::ValueTree& data, int& version, juce::String& typeName) override;

    juce::String getDescription() override;

    const juce::Image& getImage() const noexcept             { return image; }
    void setImage (const juce::Image& newImage)              { image = newImage; }
    operator const juce::Image&() const noexcept             { return image; }

    static const juce::String typeName;
    static constexpr int formatVersion = 1;
    static const juce::Identifier imageProperty;

private:
    juce::Image image;

    // Set by the registration with the factory while the library loads.
    static const bool registeredAtLoad;

    JUCE_DECLARE_NON_COPYABLE (SerializableImage)
};

} // namespace mxq
