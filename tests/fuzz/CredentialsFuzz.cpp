// Decrypts arbitrary credentials files. The first byte picks the road: the
// bytes as cipher text (as a damaged or foreign file), or the bytes
// encrypted first, so that any plain text reaches the tree and string
// readers behind the padding check.
#include "FuzzJuce.h"

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Shuts down the framework's process-wide objects in order at exit.
    initialiseJuceForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    static const juce::uint8 key[48] = { 7, 1, 4, 2, 8, 5, 7, 1, 4, 2, 8, 5, 7, 1, 4, 2,
                                         8, 5, 7, 1, 4, 2, 8, 5, 3, 1, 4, 1, 5, 9, 2, 6,
                                         5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6, 4 };
    static const mxq::BlowFishExtended cipher (key, (int) sizeof (key));

    juce::MemoryBlock bytes (data + 1, size - 1);

    if ((data[0] & 1) != 0)
        cipher.encryptData (bytes);

    juce::MemoryBlock forString (bytes);
    juce::String text;
    cipher.decryptString (forString, text);

    juce::ValueTree tree;

    if (cipher.decryptTree (bytes, tree).wasOk() && tree.isValid())
    {
        tree["username"].toString();
        tree["password"].toString();

        // A tree that was read writes back to what its reader accepts.
        juce::MemoryOutputStream out;
        tree.writeToStream (out);

        if (! mxq::TreeDataCheck::isWellFormed (out.getData(), out.getDataSize()))
            __builtin_trap();
    }

    return 0;
}
