/*
 * Encrypts and decrypts whole buffers with Blowfish. FoldedKey first folds a key of any length
 * into what the base key schedule reads. encryptData pads the buffer and enciphers each 8-byte
 * block in place, and decryptData reverses both steps. The string and tree methods only convert
 * text or a juce::ValueTree to bytes and back around those two, and decryptTree checks the plain
 * bytes before JUCE parses them.
 */
namespace mxq
{

/** The key as juce::BlowFish takes it: its schedule reads the first 72 bytes
    of a key and ignores the rest, so a longer key is folded into 72 bytes,
    byte i XORed into byte i mod 72, and every byte counts. A key of 72 bytes
    or fewer goes in as it is.
*/
struct BlowFishExtended::FoldedKey
{
    FoldedKey (const void* keyData, int keyBytes)
    {
        const auto* in = static_cast<const juce::uint8*> (keyData);
        // For an 80-byte key, size becomes 72 and bytes 72 to 79 are XORed into bytes 0 to 7. For
        // a 20-byte key, only bytes 0 to 19 are filled (bytes starts zeroed) and size is 20.
        size = juce::jmin (keyBytes, maxKeyBytes);

        for (int i = 0; i < keyBytes; ++i)
            bytes[i % maxKeyBytes] ^= in[i];
    }

    // The folded key is wiped once the base constructor has built its schedule from it.
    ~FoldedKey()    { secureZero (bytes, sizeof (bytes)); }

    juce::uint8 bytes[maxKeyBytes] {};
    int size = 0;
};

// The temporary FoldedKey lives until this delegating call returns, so the base constructor reads
// it before it is wiped.
BlowFishExtended::BlowFishExtended (const void* keyData, int keyBytes)
    : BlowFishExtended (FoldedKey (keyData, keyBytes))
{
}

BlowFishExtended::BlowFishExtended (const FoldedKey& key)
    : juce::BlowFish (key.bytes, key.size)
{
}

void BlowFishExtended::addPadding (juce::MemoryBlock& block)
{
    // This always adds 1 to 8 bytes. A 13-byte block gets three bytes of 3 and becomes 16; a
    // 16-byte block gets a whole extra block of eight 8s.
    const auto n = 8 - (block.getSize() % 8);
    const auto oldSize = block.getSize();
    block.setSize (oldSize + n);
    std::memset (static_cast<char*> (block.getData()) + oldSize, (int) n, n);
}

bool BlowFishExtended::removePadding (juce::MemoryBlock& block)
{
    const auto size = block.getSize();

    if (size == 0)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const size_t n = bytes[size - 1];

    // A last byte larger than the block is refused. Otherwise any value up to 255 has that many
    // trailing bytes compared.
    if (n > size)
        return false;

    for (size_t i = size - n; i < size; ++i)
        if (bytes[i] != n)
            return false;

    block.removeSection (size - n, n);
    return true;
}

void BlowFishExtended::encryptData (juce::MemoryBlock& block) const
{
    addPadding (block);
    auto* bytes = static_cast<char*> (block.getData());

    for (size_t offset = 0; offset < block.getSize(); offset += 8)
    {
        juce::uint32 words[2];
        std::memcpy (words, bytes + offset, 8);
        encrypt (words[0], words[1]);
        std::memcpy (bytes + offset, words, 8);
    }
}

juce::Result BlowFishExtended::decryptData (juce::MemoryBlock& block) const
{
    // This is checked before any byte changes, so a failure leaves the block as given.
    if (block.getSize() % 8 != 0)
        return juce::Result::fail (invalidInputMessage);

    auto* bytes = static_cast<char*> (block.getData());

    for (size_t offset = 0; offset < block.getSize(); offset += 8)
    {
        juce::uint32 words[2];
        std::memcpy (words, bytes + offset, 8);
        decrypt (words[0], words[1]);
        std::memcpy (bytes + offset, words, 8);
    }

    if (! removePadding (block))
        return juce::Result::fail (corruptDataMessage);

    return juce::Result::ok();
}

juce::MemoryBlock BlowFishExtended::encryptString (const juce::String& text) const
{
    juce::MemoryBlock block;
    appendUtf8 (text, block);
    encryptData (block);
    return block;
}

juce::Result BlowFishExtended::decryptString (juce::MemoryBlock& data, juce::String& out) const
{
    const auto result = decryptData (data);

    if (result.failed())
        return result;

    // JUCE's UTF-8 reader looks past a cut-off sequence for its continuation
    // bytes; a terminator behind the copy stops it in bounds.
    juce::HeapBlock<char> text (data.getSize() + 1, true);
    data.copyTo (text.get(), 0, data.getSize());
    out = juce::String (juce::CharPointer_UTF8 (text.get()), juce::CharPointer_UTF8 (text.get() + data.getSize()));
    return juce::Result::ok();
}

juce::MemoryBlock BlowFishExtended::encryptTree (const juce::ValueTree& tree) const
{
    juce::MemoryBlock block;

    {
        // The stream ends with this scope, so the block holds just the written tree before padding
        // is added.
        juce::MemoryOutputStream out (block, false);
        tree.writeToStream (out);
    }

    encryptData (block);
    return block;
}

juce::Result BlowFishExtended::decryptTree (juce::MemoryBlock& data, juce::ValueTree& out, TreeCheck isReadable) const
{
    const auto result = decryptData (data);

    if (result.failed())
        return result;

    if (! isReadable (data.getData(), data.getSize()))
        return juce::Result::fail (corruptDataMessage);

    out = juce::ValueTree::readFromData (data.getData(), data.getSize());
    return juce::Result::ok();
}

void BlowFishExtended::appendUtf8 (const juce::String& text, juce::MemoryBlock& block)
{
    block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace mxq
