// Credentials files from any bytes, and the store's writing read back.
//
// The first byte picks how the rest is read: as cipher text (a damaged or
// foreign file), or encrypted first, so that any plain bytes reach the
// checks behind the padding. Those bytes are decrypted as a string, as a
// tree, and as a credentials file by the store itself. The same bytes then
// make a user name and password (odd characters, long) that the store must
// save and load back, and a tree (deep, odd values) that the cipher must
// write and read back.
#include "FuzzJuce.h"
#include "FuzzScratch.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
    const juce::uint8 extraKeyBytes[24] = { 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8,
                                            9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4 };

    /** The store's files and a cipher with its key, made once per process. */
    struct Workspace
    {
        Workspace()
        {
            // In memory where it can be: every input saves a file, and each
            // save syncs it.
            folder = fuzzScratchFolder();

            keys = std::make_unique<mxq::LocalKeyData> (folder.getChildFile ("key"), extraKeyBytes);
            int size = 0;
            const auto* key = keys->getKey (&size);

            if (key == nullptr)
                std::abort();

            cipher = std::make_unique<mxq::BlowFishExtended> (key, size);
            keys->releaseKey();
        }

        juce::File folder;
        juce::File credentialsFile() const    { return folder.getChildFile ("credentials"); }
        std::unique_ptr<mxq::LocalKeyData> keys;
        std::unique_ptr<mxq::BlowFishExtended> cipher;
    };

    Workspace& workspace()
    {
        static auto* const w = new Workspace();
        return *w;
    }

    /** Text of any characters a caller could hand over: UTF-16 units with
        stray surrogates, any 32-bit values, or bytes taken as UTF-8 whatever
        they hold. One text in 64 is repeated, up to 2^maxDoublings times:
        long text is slow to encrypt, and most inputs need none.
    */
    juce::String oddText (FuzzedDataProvider& p, int maxDoublings)
    {
        const auto length = p.ConsumeIntegralInRange<int> (0, 48);
        juce::String unit;

        switch (p.ConsumeIntegralInRange<int> (0, 2))
        {
            case 0:
            {
                std::vector<juce::CharPointer_UTF16::CharType> units;

                for (int i = 0; i < length; ++i)
                    if (const auto u = p.ConsumeIntegral<juce::uint16>(); u != 0)
                        units.push_back ((juce::CharPointer_UTF16::CharType) u);

                units.push_back (0);
                unit = juce::String (juce::CharPointer_UTF16 (units.data()));
                break;
            }

            case 1:
                for (int i = 0; i < length; ++i)
                    if (const auto c = p.ConsumeIntegral<juce::uint32>(); c != 0)
                        unit += juce::String::charToString ((juce::juce_wchar) c);
                break;

            default:
            {
                auto bytes = p.ConsumeBytes<char> ((size_t) length);
                bytes.erase (std::remove (bytes.begin(), bytes.end(), 0), bytes.end());
                unit = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
                break;
            }
        }

        if (p.ConsumeIntegral<juce::uint8>() < 252)
            return unit;

        return juce::String::repeatedString (unit, 1 << p.ConsumeIntegralInRange<int> (1, maxDoublings));
    }

    /** Builds a tree from the input and notes how deep its trees and arrays
        go, counted as the tree check counts them.
    */
    struct TreeMaker
    {
        explicit TreeMaker (FuzzedDataProvider& provider) : p (provider) {}

        // A few names of odd characters: JUCE keeps every name it has seen
        // for good. Names go out as their bytes, not re-encoded, so they hold
        // characters as JUCE writes them.
        juce::Identifier name()
        {
            static const juce::Identifier names[] = {
                "n", "name", juce::String ("n") + juce::String::charToString (0xd800),
                juce::String::charToString (0xdfff) + "n", juce::String::charToString (0x10ffff),
                juce::String::charToString (0x20ffff), juce::String::charToString (0x3fffff),
                juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")) };

            return names[p.ConsumeIntegralInRange<size_t> (0, std::size (names) - 1)];
        }

        juce::var value (int depth)
        {
            switch (p.ConsumeIntegralInRange<int> (0, 7))
            {
                case 0:  return {};
                case 1:  return p.ConsumeIntegral<int>();
                case 2:  return (juce::int64) p.ConsumeIntegral<std::int64_t>();
                case 3:  return p.ConsumeBool();

                case 4:
                {
                    // Any bits, NaNs included.
                    const auto bits = p.ConsumeIntegral<std::uint64_t>();
                    double d;
                    std::memcpy (&d, &bits, sizeof (d));
                    return d;
                }

                case 5:  return oddText (p, 3);

                case 6:
                {
                    const auto bytes = p.ConsumeBytes<char> (p.ConsumeIntegralInRange<size_t> (0, 16));
                    return juce::var (juce::MemoryBlock (bytes.data(), bytes.size()));
                }

                default:
                {
                    if (depth > mxq::TreeDataCheck::maxDepth + 2)
                        return {};

                    deepest = juce::jmax (deepest, depth);
                    juce::Array<juce::var> items;

                    for (int i = p.ConsumeIntegralInRange<int> (0, 3); --i >= 0;)
                        items.add (value (depth + 1));

                    return items;
                }
            }
        }

        juce::ValueTree tree (int depth)
        {
            deepest = juce::jmax (deepest, depth);
            juce::ValueTree t (name());

            // Setting a name twice has JUCE compare the two values, and two
            // empty blocks take memcmp through null pointers.
            for (int i = p.ConsumeIntegralInRange<int> (0, 4); --i >= 0;)
                if (const auto n = name(); ! t.hasProperty (n))
                    t.setProperty (n, value (depth), nullptr);

            if (depth <= mxq::TreeDataCheck::maxDepth + 2)
                for (int i = p.ConsumeIntegralInRange<int> (0, 3); --i >= 0;)
                    t.appendChild (tree (depth + 1), nullptr);

            return t;
        }

        /** A tree under a chain of parents, so that deep trees come cheap. */
        juce::ValueTree nested()
        {
            const auto parents = p.ConsumeIntegralInRange<int> (0, mxq::TreeDataCheck::maxDepth + 2);
            auto t = tree (parents);

            for (int i = 0; i < parents; ++i)
            {
                juce::ValueTree parent ("p");
                parent.appendChild (t, nullptr);
                t = parent;
            }

            return t;
        }

        FuzzedDataProvider& p;
        int deepest = 0;
    };

    juce::MemoryBlock written (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    void readAsCipherText (const juce::MemoryBlock& bytes)
    {
        auto& w = workspace();

        juce::MemoryBlock forString (bytes);
        juce::String text;
        w.cipher->decryptString (forString, text);

        juce::MemoryBlock forTree (bytes);
        juce::ValueTree tree;

        // A tree that was read writes back to what its reader accepts.
        if (w.cipher->decryptTree (forTree, tree).wasOk() && tree.isValid())
        {
            const auto again = written (tree);

            if (! mxq::TreeDataCheck::isWellFormed (again.getData(), again.getSize()))
                __builtin_trap();
        }

        if (! w.credentialsFile().replaceWithData (bytes.getData(), bytes.getSize()))
            return;

        // Whatever the file holds, loading it only reads it: the file is
        // neither written, moved nor removed. (A failed load keeps the old
        // values by construction: they are assigned only on success.)
        mxq::StoredCredentials store ("Fuzz", w.credentialsFile(), "old user", "old password", w.keys.get(), false);
        store.load();

        // JUCE writes no bytes as no file at all.
        juce::MemoryBlock after;
        const bool stillThere = w.credentialsFile().existsAsFile() && w.credentialsFile().loadFileAsData (after);

        if (bytes.isEmpty() ? w.credentialsFile().exists()
                            : ! stillThere || after.getSize() != bytes.getSize()
                                || std::memcmp (after.getData(), bytes.getData(), bytes.getSize()) != 0)
            __builtin_trap();
    }

    // What save writes, load gives back; what save refuses, it refuses for a
    // reason and keeps the file that was there.
    void saveAndLoad (FuzzedDataProvider& p)
    {
        auto& w = workspace();
        const auto username = oddText (p, 15);
        const auto password = oddText (p, 15);

        juce::MemoryBlock before;
        w.credentialsFile().loadFileAsData (before);

        mxq::StoredCredentials store ("Fuzz", w.credentialsFile(), username, password, w.keys.get(), false);
        const auto saved = store.save();

        if (saved.failed())
        {
            juce::MemoryBlock after;
            w.credentialsFile().loadFileAsData (after);

            if (! saved.getErrorMessage().startsWith ("The user name and password are too long") || after != before)
                __builtin_trap();

            return;
        }

        // A file there that did not read was kept aside whole, not written
        // over; it goes, so that the next input finds the folder as it was.
        const auto aside = w.credentialsFile().getSiblingFile ("credentials.unreadable");

        if (aside.exists())
        {
            juce::MemoryBlock keptAside;

            if (! aside.loadFileAsData (keptAside) || keptAside != before || ! aside.deleteFile())
                __builtin_trap();
        }

        store.username = {};
        store.password = {};

        if (store.load().failed() || store.username != username || store.password != password)
            __builtin_trap();
    }

    // A tree no deeper than the check allows reads back to the same bytes;
    // deeper ones may be refused, never misread.
    void encryptAndDecryptTree (FuzzedDataProvider& p)
    {
        auto& w = workspace();
        TreeMaker maker (p);
        const auto tree = maker.nested();
        const auto original = written (tree);

        auto data = w.cipher->encryptTree (tree);
        juce::ValueTree read;
        const auto result = w.cipher->decryptTree (data, read);

        if (result.failed())
        {
            if (maker.deepest <= mxq::TreeDataCheck::maxDepth)
                __builtin_trap();

            return;
        }

        if (written (read) != original)
            __builtin_trap();
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Shuts down the framework's process-wide objects in order at exit.
    initialiseJuceForFuzzing();
    workspace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    juce::MemoryBlock bytes (data + 1, size - 1);

    if ((data[0] & 1) != 0)
        workspace().cipher->encryptData (bytes);

    readAsCipherText (bytes);

    FuzzedDataProvider provider (data + 1, size - 1);
    saveAndLoad (provider);
    encryptAndDecryptTree (provider);
    return 0;
}
