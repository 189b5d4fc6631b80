#pragma once

namespace mxq
{

/** Whole-buffer Blowfish on top of juce::BlowFish.

    Data is padded with N bytes of value N (1 to 8) up to a multiple of eight
    bytes and each 8-byte block is encrypted on its own, its two halves read
    as 32-bit words in the machine's byte order. There is no header, length
    or initialisation vector. Strings go in as their UTF-8 bytes, trees in
    juce::ValueTree's binary form.
*/
class BlowFishExtended : public juce::BlowFish
{
public:
    /** Any key of 1 byte or more. juce::BlowFish reads no more than
        maxKeyBytes of a key; a longer one is folded into that many (byte i
        XORed into byte i mod maxKeyBytes), so that every byte of it counts.
    */
    BlowFishExtended (const void* keyData, int keyBytes);

    static constexpr int maxKeyBytes = 72;

    static void addPadding (juce::MemoryBlock&);

    /** Checks that the last byte's value N is matched by the last N bytes and
        strips them. A last byte of 0 passes and strips nothing.
    */
    static bool removePadding (juce::MemoryBlock&);

    void encryptData (juce::MemoryBlock&) const;

    /** Decrypts in place. Fails with "Invalid input data" (block untouched)
        when the size is not a multiple of eight, and with "Corrupt data or
        key" when the padding is wrong (block decrypted, padding kept).
    */
    juce::Result decryptData (juce::MemoryBlock&) const;

    juce::MemoryBlock encryptString (const juce::String&) const;
    juce::Result decryptString (juce::MemoryBlock& data, juce::String& out) const;

    juce::MemoryBlock encryptTree (const juce::ValueTree&) const;

    /** Decides whether JUCE may read the plain bytes as a tree. */
    using TreeCheck = bool (*) (const void* data, size_t numBytes);

    /** Decrypts and reads a tree. Bytes that the check refuses (by default,
        any that do not form a well-made tree) fail with "Corrupt data or key"
        and leave out unchanged.
    */
    juce::Result decryptTree (juce::MemoryBlock& data, juce::ValueTree& out,
                              TreeCheck isReadable = TreeDataCheck::isWellFormed) const;

    static void appendUtf8 (const juce::String&, juce::MemoryBlock&);

    static constexpr const char* invalidInputMessage = "Invalid input data";
    static constexpr const char* corruptDataMessage = "Corrupt data or key";

private:
    struct FoldedKey;
    explicit BlowFishExtended (const FoldedKey&);
};

} // namespace mxq
