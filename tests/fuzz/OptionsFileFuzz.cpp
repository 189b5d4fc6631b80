// The options file, read and written. Arbitrary bytes as the file: loading
// must never hang, crash or allocate without bound, and what loads must save
// and load back the same. An input that starts with byte 1 is instead the
// recipe of a tree for saveOptionsTree, and byte 2 the recipe of a store's
// changes to a file: whatever either writes, a store reads back, and a file
// that was there but could not be read is never written over.

#include "FuzzJuce.h"
#include "FuzzScratch.h"
#include "FuzzTree.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "options file fuzz: %s\n", what);
        std::abort();
    }

    struct NoLock : mxq::CrossProcessLock
    {
        bool enter (int) override    { return true; }
        void exit() override         {}
    };

    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    void readAndWriteBack (const juce::File& file, const uint8_t* data, size_t size)
    {
        if (! file.replaceWithData (data, size))
            return;

        const auto tree = mxq::AppOptions::loadOptionsTree (file);

        if (! tree.isValid())
            return;

        const auto before = contentOf (file);

        if (mxq::AppOptions::saveOptionsTree (file, tree).failed())
        {
            // Characters that were raw in the file may be written as longer
            // references: only then may the tree outgrow the file's limit.
            if (tree.toXmlString().getNumBytesAsUTF8() <= mxq::AppOptions::fileLimits.maxBytes)
                fail ("a tree that was read could not be saved");

            if (contentOf (file) != before)
                fail ("a refused save changed the file");

            return;
        }

        if (mxq::AppOptions::loadOptionsTree (file).toXmlString() != tree.toXmlString())
            fail ("a saved tree read back differently");
    }

    void writeAndReadBack (const juce::File& file, FuzzedDataProvider& in)
    {
        if (! file.replaceWithText ("<state kept=\"1\"/>"))
            return;

        const auto before = contentOf (file);
        const auto tree = FuzzTree::make (in, mxq::AppOptions::fileLimits.maxDepth + 2);
        const auto saved = mxq::AppOptions::saveOptionsTree (file, tree);

        if (saved.failed())
        {
            if (contentOf (file) != before)
                fail ("a refused save changed the file");

            return;
        }

        const auto read = mxq::AppOptions::loadOptionsTree (file);

        if (! read.isValid())
            fail ("a saved tree could not be read");

        if (read.toXmlString() != tree.toXmlString())
            fail ("a saved tree read back differently");
    }

    void storeWritesWhatItReads (const juce::File& file, FuzzedDataProvider& in)
    {
        switch (in.ConsumeIntegralInRange (0, 3))
        {
            case 0:  file.deleteFile(); break;
            case 1:  file.replaceWithText ("<state kept=\"1\"><child a=\"b\"/></state>"); break;
            case 2:  file.replaceWithText ("<state kept=\"1\""); break;
            default: file.deleteFile(); mxq::AppOptions::saveOptionsTree (file, FuzzTree::make (in, 4)); break;
        }

        const bool unreadable = file.exists() && ! mxq::AppOptions::loadOptionsTree (file).isValid();
        const auto before = contentOf (file);

        auto checkFile = [&]
        {
            if (unreadable ? contentOf (file) != before
                           : file.exists() && ! mxq::AppOptions::loadOptionsTree (file).isValid())
                fail (unreadable ? "a file that could not be read was written over"
                                 : "a store wrote a file that it cannot read");
        };

        {
            const auto initial = in.ConsumeBool() ? FuzzTree::make (in, 3) : juce::ValueTree();
            mxq::AppOptions store (file, std::make_unique<NoLock>(), nullptr, initial);
            auto& options = store.getOptions();

            for (int changes = in.ConsumeIntegralInRange (0, 8); changes > 0 && in.remaining_bytes() > 0; --changes)
            {
                switch (in.ConsumeIntegralInRange (0, 3))
                {
                    case 0:  options.removeProperty (FuzzTree::makeName (in), nullptr); break;
                    case 1:  options.appendChild (FuzzTree::make (in, mxq::AppOptions::fileLimits.maxDepth + 2), nullptr); break;
                    case 2:  options.removeChild (in.ConsumeIntegralInRange (0, options.getNumChildren()), nullptr); break;
                    default: FuzzTree::setProperty (options, FuzzTree::makeName (in), FuzzTree::makeValue (in)); break;
                }
            }

            store.save();
            store.stopTimer();
            checkFile();
        }

        // What the store still had pending went out as it closed.
        checkFile();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = fuzzScratchFolder().getChildFile ("options.xml");

    if (size > 0 && (data[0] == 1 || data[0] == 2))
    {
        FuzzedDataProvider in (data + 1, size - 1);

        if (data[0] == 1)
            writeAndReadBack (file, in);
        else
            storeWritesWhatItReads (file, in);

        return 0;
    }

    readAndWriteBack (file, data, size);
    return 0;
}
