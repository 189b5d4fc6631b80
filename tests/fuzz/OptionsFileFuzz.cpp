// The options file, read and written. Arbitrary bytes as the file: loading
// must never hang, crash or allocate without bound, and what loads must save
// and load back the same. An input that starts with byte 1 is instead the
// recipe of a tree for saveOptionsTree, and byte 2 the recipe of a store's
// changes to a file: whatever either writes, a store reads back; a store's
// file holds the options the store holds, and a file that was there but could
// not be read is kept aside beside it, whole.

#include "FuzzJuce.h"
#include "FuzzScratch.h"
#include "FuzzTree.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

    /** JUCE compares two empty blocks by handing memcmp null pointers. */
    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }

    bool isFifo (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    }

    /** Removes whatever has the name, a FIFO included. */
    void clear (const juce::File& file)
    {
        ::unlink (file.getFullPathName().toRawUTF8());
    }

    /** What a store wrote holds what the store holds, as far as the file can
        carry it: each option that a file could carry on its own, with the
        value it reads back as (the same text); options it could not carry
        as the file had them before, or not at all; the child trees when a
        file could carry them; nothing the store does not hold.

        Each value is judged once on its own, and nothing is parsed that
        the check does not need: JUCE's reader is slow on long texts.
    */
    void checkWritten (const juce::File& file, const juce::ValueTree& options, const juce::ValueTree& before)
    {
        const auto& limits = mxq::AppOptions::fileLimits;
        juce::ValueTree expected (options.getType());
        size_t textBytes = 0;

        auto carries = [&] (const juce::ValueTree& tree)
        {
            juce::String text;
            const bool ok = mxq::makeXmlTextThatReadsBack (tree, limits, text).wasOk();
            textBytes += text.getNumBytesAsUTF8();
            return ok;
        };

        // A tree whose type no file can carry is never written.
        if (! carries (expected))
            return;

        for (int i = 0; i < options.getNumProperties(); ++i)
        {
            const auto name = options.getPropertyName (i);
            juce::ValueTree alone (options.getType());
            alone.setProperty (name, options[name], nullptr);

            if (carries (alone))
                expected.setProperty (name, options[name], nullptr);
            else if (before.hasProperty (name))
                expected.setProperty (name, before[name], nullptr);
        }

        juce::ValueTree children (options.getType());

        for (const auto& child : options)
            children.appendChild (child.createCopy(), nullptr);

        const bool childrenCarried = carries (children);

        if (childrenCarried)
            for (const auto& child : options)
                expected.appendChild (child.createCopy(), nullptr);

        // Only what fits the file's limits together is written at all: when
        // it may not, and does not, the store wrote nothing.
        if (textBytes > limits.maxBytes / 2 && ! carries (expected))
            return;

        const auto written = mxq::AppOptions::loadOptionsTree (file);

        if (! written.isValid())
            fail ("a store wrote no file that reads back");

        if (written.getType() != options.getType())
            fail ("the written file's tree is of another type");

        for (int i = 0; i < written.getNumProperties(); ++i)
            if (! options.hasProperty (written.getPropertyName (i)))
                fail ("the written file holds an option the store does not");

        for (int i = 0; i < options.getNumProperties(); ++i)
        {
            const auto name = options.getPropertyName (i);

            if (written.hasProperty (name) != expected.hasProperty (name)
                 || (written.hasProperty (name) && ! mxq::haveSameValue (written[name], expected[name])))
                fail ("an option was not written as the store holds it, or as the file had it when it cannot carry it");
        }

        if (childrenCarried)
        {
            juce::ValueTree writtenChildren (options.getType());

            for (const auto& child : written)
                writtenChildren.appendChild (child.createCopy(), nullptr);

            if (writtenChildren.toXmlString() != children.toXmlString())
                fail ("the child trees were not written as the store holds them");
        }
    }

    // A store over a missing, a readable or an unreadable file (bytes from
    // the input, or a FIFO) changes its options and saves. A file that could
    // not be read ends up, byte for byte, beside it as <name>.unreadable; the
    // file the store writes reads back and holds what the store holds.
    void storeWritesWhatItReads (const juce::File& file, FuzzedDataProvider& in)
    {
        const auto kept = mxq::KeepAside::keptName (file, 1);
        clear (file);
        clear (kept);

        switch (in.ConsumeIntegralInRange (0, 5))
        {
            case 0:  break;
            case 1:  file.replaceWithText ("<state kept=\"1\"><child a=\"b\"/></state>"); break;
            case 2:  file.replaceWithText ("<state kept=\"1\""); break;
            case 3:  mxq::AppOptions::saveOptionsTree (file, FuzzTree::make (in, 4)); break;
            case 4:  ::mkfifo (file.getFullPathName().toRawUTF8(), 0600); break;

            default:
            {
                const auto bytes = in.ConsumeBytes<char> (in.ConsumeIntegralInRange<size_t> (0, 512));

                // JUCE deletes a file it is asked to replace with no bytes.
                if (bytes.empty())
                    file.create();
                else
                    file.replaceWithData (bytes.data(), bytes.size());

                break;
            }
        }

        const bool fifo = isFifo (file);
        const auto before = fifo ? juce::ValueTree() : mxq::AppOptions::loadOptionsTree (file);
        const bool unreadable = fifo || (file.exists() && ! before.isValid());
        const auto beforeBytes = fifo ? juce::MemoryBlock() : contentOf (file);
        juce::MemoryBlock afterSave;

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

            if (unreadable)
            {
                if (fifo ? ! isFifo (kept) : ! (kept.existsAsFile() && sameBytes (contentOf (kept), beforeBytes)))
                    fail ("a file that could not be read was not kept aside as it was");
            }
            else if (kept.exists() || kept.isSymbolicLink())
            {
                fail ("a file that could be read was kept aside");
            }

            checkWritten (file, options, before);
            afterSave = contentOf (file);
        }

        // Closing wrote nothing more (the save cleared what was pending), and
        // kept nothing else aside.
        if (mxq::KeepAside::keptName (file, 2).exists() || ! sameBytes (contentOf (file), afterSave))
            fail ("closing the store kept a second file aside or wrote again");

        clear (kept);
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
