/*
 * Builds a small fixed corpus of fuzz inputs for two targets and writes each one as a file, when
 * run as a child process with the corpus path in an environment variable. Every seed is one mode
 * byte followed by a payload. The image seeds pair modes with base64 text, encoded pictures, a
 * ValueTree stream and broken or oversized inputs. The credential seeds pair them with a stored
 * tree, stray bytes, plain text and a zeroed block. The entry returns 2 when no path is set, 1
 * when a directory or file cannot be written, and 0 once every seed is on disk.
 */
#include "ImageFixtures.h"
#include "TestChildProcess.h"

// Writes the seed inputs of the image and credentials fuzz targets:
//   MXQ_TEST_CHILD=writeFuzzSeeds MXQ_WRITE_FUZZ_SEEDS=tests/fuzz/corpus mxq_brantle_juce_tests
namespace
{
    // Puts the mode in front as a single byte. The char cast keeps only its low eight bits, so
    // only modes from 0 to 255 come through unchanged.
    juce::MemoryBlock withMode (int mode, const juce::MemoryBlock& rest)
    {
        juce::MemoryBlock block;
        const auto m = (char) mode;
        block.append (&m, 1);
        block.append (rest.getData(), rest.getSize());
        return block;
    }

    // The text's UTF-8 bytes with no terminating zero, so the block is exactly getNumBytesAsUTF8
    // bytes long.
    juce::MemoryBlock textBlock (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // The tree's binary stream form from writeToStream, not its XML text.
    juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    MXQ_TEST_CHILD_ENTRY (writeFuzzSeeds)
    {
        const auto target = juce::SystemStats::getEnvironmentVariable ("MXQ_WRITE_FUZZ_SEEDS", {});

        // With no target there is nowhere to write; returning 2 keeps this case apart from a write
        // failure, which returns 1.
        if (target.isEmpty())
            return 2;

        // A relative path is resolved against the working directory, as in the command shown
        // above.
        const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (target);
        const auto images = corpus.getChildFile ("serializable_image");
        const auto credentials = corpus.getChildFile ("credentials");
        if (! images.createDirectory() || ! credentials.createDirectory())
            return 1;

        const auto png = ImageFixtures::writePng (ImageFixtures::makePattern (3, 2, true));
        const auto jpeg = ImageFixtures::writeJpeg (ImageFixtures::makePattern (3, 2, false));
        const auto gif = ImageFixtures::writeGif (2, 2, { 0, 0xff0000, 0x00ff00, 0x0000ff }, { 0, 1, 2, 3 });

        const std::pair<const char*, juce::MemoryBlock> imageSeeds[] = {
            { "png-text",  withMode (0, textBlock (png.toBase64Encoding())) },
            { "png",       withMode (1, png) },
            { "jpeg",      withMode (1, jpeg) },
            { "gif",       withMode (1, gif) },
            { "binary",    withMode (2, png) },
            { "tree",      withMode (3, treeBytes (ImageFixtures::treeWithImageBytes (gif))) },
            { "no-image",  withMode (4, gif) },
            { "bad-count", withMode (0, textBlock ("-1.")) },
            { "huge-png",  withMode (1, ImageFixtures::pngHeaderDeclaring (40000, 40000)) } };

        // replaceWithData overwrites a seed of the same name, so a second run refreshes the corpus
        // instead of failing.
        for (const auto& [name, bytes] : imageSeeds)
            if (! images.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
                return 1;

        juce::ValueTree tree ("credentials");
        tree.setProperty ("username", "user", nullptr);
        tree.setProperty ("password", juce::String (juce::CharPointer_UTF8 ("pa\xc3\x9f")), nullptr);

        const juce::uint8 garbage[] = { 't', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0 };

        const std::pair<const char*, juce::MemoryBlock> credentialSeeds[] = {
            { "plain-tree",     withMode (1, treeBytes (tree)) },
            { "plain-garbage",  withMode (1, juce::MemoryBlock (garbage, sizeof (garbage))) },
            { "plain-text",     withMode (1, textBlock ("name")) },
            { "cipher-text",    withMode (0, juce::MemoryBlock (16, true)) } };

        for (const auto& [name, bytes] : credentialSeeds)
            if (! credentials.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()))
                return 1;

        return 0;
    }
}
