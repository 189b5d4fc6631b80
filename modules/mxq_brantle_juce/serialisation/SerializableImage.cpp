/*
 * Lets an image be saved in a tree and rebuilt from one through the serialisation factory. A
 * static initialiser registers createFromTree under typeName while the library loads. serialise
 * encodes the held picture as PNG and stores it as base64 text in the image property.
 * createFromTree decodes that property back through EncodedImage::load, and gives null when the
 * tree lacks the property.
 */
namespace mxq
{

const juce::String SerializableImage::typeName ("serializableimage");
const juce::Identifier SerializableImage::imageProperty ("image");

// Runs at load, after the factory's lock above it in this unit.
const bool SerializableImage::registeredAtLoad = []
{
    SerializableFactory::getInstance()->registerType (SerializableImage::typeName, &SerializableImage::createFromTree);
    return true;
}();

SerializableImage::SerializableImage (const juce::Image& picture)
    : image (picture)
{
}

SerializableImage::~SerializableImage() = default;

juce::ReferenceCountedObject* SerializableImage::createFromTree (const juce::ValueTree& tree)
{
    if (! tree.hasProperty (imageProperty))
        return nullptr;

    auto* object = new SerializableImage();
    // Whatever load returns is stored as it is, so text that does not decode still yields an
    // object rather than null.
    object->image = EncodedImage::load (tree[imageProperty].toString());
    return object;
}

void SerializableImage::serialise (juce::ValueTree& data, int& version, juce::String& name)
{
    // Name and version are set before the null test, so the caller learns the type even when no
    // property is written.
    name = typeName;
    version = formatVersion;

    // libpng aborts the process when asked to write a picture without pixels.
    if (image.isNull())
        return;

    juce::MemoryBlock png;

    {
        // Scoped so the stream is destroyed and has flushed into png before the block is encoded;
        // false makes it write from the start of png instead of appending.
        juce::MemoryOutputStream out (png, false);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    data.setProperty (imageProperty, png.toBase64Encoding(), nullptr);
}

juce::String SerializableImage::getDescription()
{
    return "Image (bounds) " + image.getBounds().toString();
}

} // namespace mxq
