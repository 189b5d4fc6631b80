/*
 * Tests the image serialisation type: how it is registered with the factory, how an image object
 * is built from a tree holding encoded image bytes, and how it is written back. createFromTree
 * returns raw pointers that the garbage collector already holds, so the helpers take them into
 * counted pointers at once. Parameterised suites round-trip PNG, JPEG and GIF data, and feed
 * malformed text and oversized declared sizes that must each yield an object with a null image.
 * Another suite checks the descriptions objects give. One test swaps a registered creator and
 * restores it, so the registry is state shared between tests.
 */
#include <gtest/gtest.h>

#include "ImageFixtures.h"

namespace serialisation_tests
{
    /** A serialisable class that keeps the default description. */
    struct PlainSerializable : public mxq::Serializable
    {
        // Sets the version and type name but writes no properties. The description suite relies on
        // this class keeping the default getDescription.
        void serialise (juce::ValueTree&, int& version, juce::String& typeName) override
        {
            version = 3;
            typeName = "plain";
        }
    };
}

namespace
{
    using mxq::SerializableImage;
    using mxq::SerializableFactory;

    int numCollected()
    {
        // getInstanceWithoutCreating keeps this check from bringing the collector into being;
        // having no collector counts as zero objects.
        auto* collector = mxq::GarbageCollector::getInstanceWithoutCreating();
        return collector != nullptr ? collector->getNumObjects() : 0;
    }

    /** The creator's result, taken into a counted pointer at once. */
    SerializableImage::Ptr rebuild (const juce::ValueTree& tree)
    {
        // The creator hands back a raw pointer that the collector already holds with one
        // reference, as CreatedObjectIsHeldOnlyByTheCollector checks.
        auto* object = SerializableImage::createFromTree (tree);

        if (object == nullptr)
            return {};

        // The object is held as the base type first, so the reference is taken even if the cast
        // below fails. The returned Ptr adds its own reference before this one is dropped.
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> held (object);
        auto* image = dynamic_cast<SerializableImage*> (object);
        // A wrong type is reported, but the function still returns, giving a null pointer.
        EXPECT_NE (image, nullptr);
        return image;
    }

    void expectSamePixels (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        // ASSERT inside a helper returns only from the helper; the calling test goes on running.
        ASSERT_EQ (a.getBounds(), b.getBounds());

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);
                EXPECT_NEAR (pa.getRed(),   pb.getRed(),   tolerance) << x << "," << y;
                EXPECT_NEAR (pa.getGreen(), pb.getGreen(), tolerance) << x << "," << y;
                EXPECT_NEAR (pa.getBlue(),  pb.getBlue(),  tolerance) << x << "," << y;
                // Alpha must match exactly, while the colour channels may differ by the tolerance.
                EXPECT_EQ (pa.getAlpha(), pb.getAlpha()) << x << "," << y;
            }
    }

    //==============================================================================
    TEST (SerializationRegistry, ImageTypeIsRegisteredAtLoad)
    {
        const auto& registry = SerializableFactory::getRegistry();
        // Registry keys are the lower-case type name.
        const auto found = registry.find ("serializableimage");
        ASSERT_NE (found, registry.end());

        const auto tree = ImageFixtures::treeWithImageBytes (ImageFixtures::writePng (ImageFixtures::makePattern (3, 2, true)));
        // The registered creator is called directly, without createFromTree, to show the entry
        // itself builds an image.
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> made (found->second (tree));
        auto* image = dynamic_cast<SerializableImage*> (made.get());
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->getImage().getBounds(), juce::Rectangle<int> (0, 0, 3, 2));

        EXPECT_EQ (SerializableFactory::serializedObjectId.toString(), "serialized_object");
    }

    TEST (SerializationRegistry, NamesAreCaseSensitive)
    {
        const auto& registry = SerializableFactory::getRegistry();
        EXPECT_EQ (registry.count ("SerializableImage"), 0u);
        EXPECT_EQ (registry.count ("serializableimage"), 1u);
    }

    TEST (SerializationRegistry, RegisteringAgainReplacesTheCreator)
    {
        auto& registry = SerializableFactory::getRegistry();
        // The original creator is kept so it can be put back, because other tests in the binary
        // use the same registry.
        const auto original = registry.at ("serializableimage");
        const auto sizeBefore = registry.size();

        int calls = 0;
        SerializableFactory::getInstance()->registerType ("serializableimage", [&calls] (const juce::ValueTree&)
                                                                               {
                                                                                   ++calls;
                                                                                   return (juce::ReferenceCountedObject*) nullptr;
                                                                               });

        // The size stays the same, which shows that a second registration replaces the entry
        // instead of adding one.
        EXPECT_EQ (registry.size(), sizeBefore);
        EXPECT_EQ (registry.at ("serializableimage") (juce::ValueTree ("x")), nullptr);
        EXPECT_EQ (calls, 1);

        // Only EXPECTs come before this restore, so it runs even when a check above fails.
        SerializableFactory::getInstance()->registerType ("serializableimage", original);
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> made (
            registry.at ("serializableimage") (ImageFixtures::treeWithImageBytes (ImageFixtures::writePng (ImageFixtures::makePattern (1, 1, false)))));
        EXPECT_NE (dynamic_cast<SerializableImage*> (made.get()), nullptr);
        // Still one call: the counting creator is no longer reached.
        EXPECT_EQ (calls, 1);
    }

    TEST (SerializationRegistry, FactoryComesBackAfterDeletionWithTheSameRegistry)
    {
        ASSERT_NE (SerializableFactory::getInstance(), nullptr);
        // The factory instance is deleted and then made again, and the registry must still hold
        // the image type afterwards.
        SerializableFactory::deleteInstance();
        EXPECT_EQ (SerializableFactory::getInstanceWithoutCreating(), nullptr);

        EXPECT_NE (SerializableFactory::getInstance(), nullptr);
        EXPECT_EQ (SerializableFactory::getRegistry().count ("serializableimage"), 1u);
    }

    //==============================================================================
    struct RoundTripRow
    {
        const char* name;
        // The encoder used to make the input bytes.
        juce::MemoryBlock (*write) (const juce::Image&);
        bool withAlpha;
        // The per-channel difference allowed between the source pattern and the decoded picture.
        int tolerance;
    };

    // Names the row in gtest output instead of printing its raw contents.
    void PrintTo (const RoundTripRow& row, std::ostream* os)   { *os << row.name; }

    class RoundTrip : public ::testing::TestWithParam<RoundTripRow> {};

    TEST_P (RoundTrip, CreatorReadsTheFileAndSerialiseWritesPng)
    {
        const auto& row = GetParam();
        // A size of 5 x 4 keeps every channel of the pattern below 256: red reaches 163, green 157
        // and blue 151.
        const auto original = ImageFixtures::makePattern (5, 4, row.withAlpha);
        const auto rebuilt = rebuild (ImageFixtures::treeWithImageBytes (row.write (original)));
        ASSERT_NE (rebuilt, nullptr);
        expectSamePixels (rebuilt->getImage(), original, row.tolerance);

        juce::ValueTree data ("data");
        // An unrelated property is set first, to show that serialise leaves what is already in the
        // tree.
        data.setProperty ("other", 42, nullptr);
        int version = 0;
        juce::String typeName;
        rebuilt->serialise (data, version, typeName);

        EXPECT_EQ (typeName, "serializableimage");
        EXPECT_EQ (version, 1);
        EXPECT_EQ ((int) data["other"], 42);

        juce::MemoryBlock written;
        ASSERT_TRUE (written.fromBase64Encoding (data["image"].toString()));
        ASSERT_GE (written.getSize(), 8u);
        // Whatever the source format, serialise writes PNG; the 8 bytes compared are the PNG
        // signature.
        EXPECT_EQ (std::memcmp (written.getData(), "\x89PNG\r\n\x1a\n", 8), 0);

        const auto again = rebuild (data);
        ASSERT_NE (again, nullptr);
        // The second rebuild reads lossless PNG, so even the JPEG row must match exactly here.
        expectSamePixels (again->getImage(), rebuilt->getImage(), 0);
    }

    INSTANTIATE_TEST_SUITE_P (SerializableImage, RoundTrip, ::testing::Values (
        RoundTripRow { "png with alpha", &ImageFixtures::writePng,  true,  0 },
        RoundTripRow { "png",            &ImageFixtures::writePng,  false, 0 },
        RoundTripRow { "jpeg",           &ImageFixtures::writeJpeg, false, 40 }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    TEST (SerializableImage, GifIsReadWithItsPalette)
    {
        // No two palette entries are equal, so each pixel shows which index was written for it.
        const std::array<juce::uint32, 4> palette { 0x102030, 0xff0000, 0x00ff80, 0xfefefe };
        const std::vector<int> indices { 0, 1, 2, 3,
                                         3, 2, 1, 0,
                                         1, 1, 3, 0 };

        const auto rebuilt = rebuild (ImageFixtures::treeWithImageBytes (ImageFixtures::writeGif (4, 3, palette, indices)));
        ASSERT_NE (rebuilt, nullptr);
        const auto& image = rebuilt->getImage();
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 4, 3));

        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xff000000 | palette[(size_t) indices[(size_t) (y * 4 + x)]])
                    << x << "," << y;
    }

    //==============================================================================
    struct BadInputRow
    {
        const char* name;
        // A function, so that large texts are built only when their row runs.
        juce::String (*text)();
    };

    void PrintTo (const BadInputRow& row, std::ostream* os)   { *os << row.name; }

    juce::String encoded (const juce::MemoryBlock& block)    { return block.toBase64Encoding(); }

    class BadInput : public ::testing::TestWithParam<BadInputRow> {};

    TEST_P (BadInput, GivesAnObjectWithANullImage)
    {
        juce::ValueTree tree ("object");
        tree.setProperty ("image", GetParam().text(), nullptr);

        SerializableImage::Ptr rebuilt;
        // Bad input must neither throw nor give null: the object exists and only its image is
        // null.
        EXPECT_NO_THROW (rebuilt = rebuild (tree));
        ASSERT_NE (rebuilt, nullptr);
        EXPECT_TRUE (rebuilt->getImage().isNull());

        // And it writes no picture back.
        juce::ValueTree data ("data");
        int version = 0;
        juce::String typeName;
        rebuilt->serialise (data, version, typeName);
        // With a null image, no "image" property is written, though the type name and version are
        // still set.
        EXPECT_FALSE (data.hasProperty ("image"));
        EXPECT_EQ (typeName, "serializableimage");
        EXPECT_EQ (version, 1);
    }

    // JUCE's base64 form is a byte count, a dot and then the encoded bytes, and these rows break
    // the count, the dot or the alphabet. The row above the limit encodes 40,000,000 bytes at six
    // bits per character, so 320,000,000 bits need 53,333,334 characters. Its count and text
    // therefore agree, leaving only the size limit to refuse it. The header rows declare sizes
    // from zero sides up to 65535 square.
    INSTANTIATE_TEST_SUITE_P (SerializableImage, BadInput, ::testing::Values (
        BadInputRow { "negative count",           [] { return juce::String ("-1."); } },
        BadInputRow { "negative count with data", [] { return juce::String ("-1.ABCDEFGH"); } },
        BadInputRow { "count of four billion",    [] { return juce::String ("4294967295.AAAA"); } },
        BadInputRow { "count above the limit",    [] { return juce::String ("40000000.") + juce::String::repeatedString ("A", 53333334); } },
        BadInputRow { "count above the text",     [] { return juce::String ("100.ABCD"); } },
        BadInputRow { "text above the count",     [] { return juce::String ("1.ABCDEFGH"); } },
        BadInputRow { "no dot",                   [] { return juce::String ("12345"); } },
        BadInputRow { "empty",                    [] { return juce::String(); } },
        BadInputRow { "signed count",             [] { return juce::String ("+3.ABCD"); } },
        BadInputRow { "outside the alphabet",     [] { return juce::String ("3.AB/D"); } },
        BadInputRow { "garbage text",             [] { return juce::String ("not an image at all"); } },
        BadInputRow { "bytes of no image",        [] { return encoded (juce::MemoryBlock ("hello, world", 12)); } },
        BadInputRow { "cut-off png",              [] { auto b = ImageFixtures::writePng (ImageFixtures::makePattern (8, 8, true)); b.setSize (b.getSize() / 2); return encoded (b); } },
        BadInputRow { "png of 40000 x 40000",     [] { return encoded (ImageFixtures::pngHeaderDeclaring (40000, 40000)); } },
        BadInputRow { "png of 2^31 x 1",          [] { return encoded (ImageFixtures::pngHeaderDeclaring (0x80000000u, 1)); } },
        BadInputRow { "png of 5000 x 5000",       [] { return encoded (ImageFixtures::pngHeaderDeclaring (5000, 5000)); } },
        BadInputRow { "png of 0 x 10",            [] { return encoded (ImageFixtures::pngHeaderDeclaring (0, 10)); } },
        BadInputRow { "jpeg of 60000 x 60000",    [] { return encoded (ImageFixtures::jpegHeaderDeclaring (60000, 60000)); } },
        BadInputRow { "gif of 65535 x 65535",     [] { return encoded (ImageFixtures::gifDeclaring (65535, 65535)); } },
        BadInputRow { "gif of 0 x 5",             [] { return encoded (ImageFixtures::gifDeclaring (0, 5)); } }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });

    TEST (SerializableImage, TreeWithoutImageGivesNullAndMakesNothing)
    {
        juce::ValueTree tree ("object");
        // The bytes are stored under the wrong property name, so nothing may be created.
        tree.setProperty ("picture", ImageFixtures::writePng (ImageFixtures::makePattern (2, 2, true)).toBase64Encoding(), nullptr);

        const auto before = numCollected();
        EXPECT_EQ (SerializableImage::createFromTree (tree), nullptr);
        EXPECT_EQ (SerializableImage::createFromTree (juce::ValueTree()), nullptr);
        // The collector's count is unchanged, so a failed build leaves no object behind.
        EXPECT_EQ (numCollected(), before);
    }

    TEST (SerializableImage, CreatedObjectIsHeldOnlyByTheCollector)
    {
        auto* object = SerializableImage::createFromTree (ImageFixtures::treeWithImageBytes (ImageFixtures::writePng (ImageFixtures::makePattern (2, 2, true))));
        ASSERT_NE (object, nullptr);
        // The collector's reference is the only one. Taking the object into a pointer raises the
        // count to 2, and that pointer's release hands the object back to the collector alone.
        EXPECT_EQ (object->getReferenceCount(), 1);

        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> held (object);
        EXPECT_EQ (object->getReferenceCount(), 2);
    }

    TEST (SerializableImage, AcceptsTheLargestAllowedSide)
    {
        // A width of 4096 pixels is accepted, while the 5000 x 5000 header in BadInput is refused.
        const auto rebuilt = rebuild (ImageFixtures::treeWithImageBytes (ImageFixtures::writePng (juce::Image (juce::Image::RGB, 4096, 1, true))));
        ASSERT_NE (rebuilt, nullptr);
        EXPECT_EQ (rebuilt->getImage().getWidth(), 4096);
    }

    //==============================================================================
    struct DescriptionRow
    {
        const char* name;
        // Returns the object with its own deleter, because image objects are reference counted and
        // must be released rather than deleted.
        std::function<std::unique_ptr<mxq::Serializable, std::function<void (mxq::Serializable*)>>()> make;
        const char* expected;
    };

    void PrintTo (const DescriptionRow& row, std::ostream* os)   { *os << row.name; }

    class Descriptions : public ::testing::TestWithParam<DescriptionRow> {};

    TEST_P (Descriptions, DescribeTheObject)
    {
        const auto object = GetParam().make();
        EXPECT_EQ (object->getDescription(), GetParam().expected);
    }

    std::unique_ptr<mxq::Serializable, std::function<void (mxq::Serializable*)>> heldImage (const juce::Image& picture)
    {
        SerializableImage::Ptr image (new SerializableImage (picture));
        auto* raw = image.get();
        // The Ptr gives a count of 1 and this raises it to 2. When the Ptr goes out of scope the
        // count drops to 1, and the deleter's decrement brings it to 0, which frees the object
        // after the test.
        raw->incReferenceCount();
        return { raw, [] (mxq::Serializable* s) { static_cast<SerializableImage*> (s)->decReferenceCount(); } };
    }

    // The default description is the qualified class name in braces. Images give their bounds,
    // which are all zero for a null image.
    INSTANTIATE_TEST_SUITE_P (Serializable, Descriptions, ::testing::Values (
        DescriptionRow { "default: class name", [] { return std::unique_ptr<mxq::Serializable, std::function<void (mxq::Serializable*)>> (new serialisation_tests::PlainSerializable(), [] (mxq::Serializable* s) { delete s; }); },
                         "{serialisation_tests::PlainSerializable}" },
        DescriptionRow { "image of 64 x 48",    [] { return heldImage (juce::Image (juce::Image::ARGB, 64, 48, true)); },
                         "Image (bounds) 0 0 64 48" },
        DescriptionRow { "null image",          [] { return heldImage ({}); },
                         "Image (bounds) 0 0 0 0" }),
        [] (const auto& info) { return "row" + std::to_string (info.index); });
}
