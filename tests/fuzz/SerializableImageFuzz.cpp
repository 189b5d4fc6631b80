// Rebuilds serialised images from arbitrary trees and bytes. The first byte
// picks how the rest reaches the creator: as the "image" text itself, as
// picture bytes in the encoded form, as a binary value, as a whole tree in
// JUCE's binary form (checked first, as every reader here does), or as a
// tree without the property.
#include "FuzzJuce.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Collected objects start the collector's timer, which needs JUCE's
    // message manager.
    initialiseJuceForFuzzing();
    return 0;
}

// Pictures declaring up to the accepted 16 million pixels are decoded in
// full, which takes seconds under the sanitizers; the size checks
// themselves are covered by the unit tests. Larger declared sizes still go
// through, as they are refused before any decoding.
static bool isSlowToDecode (const juce::String& text)
{
    juce::MemoryBlock bytes;

    if (! mxq::EncodedImage::decodeText (text, bytes))
        return false;

    const auto size = mxq::EncodedImage::findDeclaredSize (bytes.getData(), bytes.getSize());
    return mxq::EncodedImage::isAcceptableSize (size) && size.getWidth() * size.getHeight() > 512 * 512;
}

static bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto ca = pixelsA.getPixelColour (x, y), cb = pixelsB.getPixelColour (x, y);
            const int alpha = ca.getAlpha();

            if (alpha != cb.getAlpha())
                return false;

            if (alpha == 0)
                continue;

            const int step = (255 + alpha - 1) / alpha;

            if (std::abs (ca.getRed() - cb.getRed()) > step || std::abs (ca.getGreen() - cb.getGreen()) > step
                 || std::abs (ca.getBlue() - cb.getBlue()) > step)
                return false;
        }
    }

    return true;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    const auto mode = data[0] % 5;
    const juce::MemoryBlock rest (data + 1, size - 1);
    juce::ValueTree tree ("object");

    switch (mode)
    {
        case 0:
            if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (rest.getData()), (int) rest.getSize()))
                return 0;
            tree.setProperty ("image", juce::String::fromUTF8 (static_cast<const char*> (rest.getData()), (int) rest.getSize()), nullptr);
            break;
        case 1:  tree.setProperty ("image", rest.toBase64Encoding(), nullptr); break;
        case 2:  tree.setProperty ("image", juce::var (rest), nullptr); break;
        case 3:
            if (! mxq::TreeDataCheck::isWellFormed (rest.getData(), rest.getSize()))
                return 0;
            tree = juce::ValueTree::readFromData (rest.getData(), rest.getSize());
            break;
        default: tree.setProperty ("picture", rest.toBase64Encoding(), nullptr); break;
    }

    if (isSlowToDecode (tree["image"].toString()))
        return 0;

    {
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> made (mxq::SerializableImage::createFromTree (tree));

        if (auto* image = dynamic_cast<mxq::SerializableImage*> (made.get()))
        {
            image->getDescription();

            juce::ValueTree written ("written");
            int version = 0;
            juce::String typeName;
            image->serialise (written, version, typeName);

            // What it writes, it reads back: the same pixels (PNG keeps
            // colours unpremultiplied, so a partly transparent pixel may come
            // back a rounding step away); a picture of nothing writes nothing.
            juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> again (mxq::SerializableImage::createFromTree (written));
            auto* reread = dynamic_cast<mxq::SerializableImage*> (again.get());

            if (image->getImage().isNull())
            {
                if (written.hasProperty (mxq::SerializableImage::imageProperty) || again != nullptr)
                    __builtin_trap();
            }
            else if (reread == nullptr || ! haveSamePixels (image->getImage(), reread->getImage()))
            {
                __builtin_trap();
            }
        }
    }

    mxq::GarbageCollector::getInstance()->sweep();
    return 0;
}
