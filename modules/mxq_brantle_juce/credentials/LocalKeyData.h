#pragma once

namespace mxq
{

/** A key made of random bytes kept in a key file of their own, followed by
    24 bytes that the creator supplies (and owns) and that are never written
    anywhere. The first use makes the key file: 24 random bytes.

    Key bytes are zeroed as soon as the key is released and when this object
    goes.
*/
class LocalKeyData : public KeyData
{
public:
    LocalKeyData (const juce::File& keyFile, const juce::uint8* extraKeyBytes);
    ~LocalKeyData() override;

    const juce::uint8* getKey (int* keySize) override;
    void releaseKey() override;
    juce::String getLastError() const override    { return lastError; }

    /** Assembles the key: all of the key file's bytes (the file is made
        first when nothing has its name), then the creator's bytes; an empty
        key file gives a key of the creator's bytes alone. A key file longer
        than maxFileBytes, something that is not a regular file (a folder,
        FIFO or device), or one that cannot be read or written leaves no key,
        says why, and is left as it is.

        A key longer than the 72 bytes that Blowfish's key schedule reads
        still counts whole: BlowFishExtended folds it.
    */
    juce::Result loadKey();

    static constexpr int randomBytes = 24;
    static constexpr int extraBytes = 24;

    /** No key file is this long; the cap keeps a device or a huge file
        given as the key file from being read into memory.
    */
    static constexpr int maxFileBytes = 4096;

private:
    void zeroKey();

    std::vector<juce::uint8> key;
    juce::File keyFile;
    const juce::uint8* extraKeyBytes;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (LocalKeyData)
};

} // namespace mxq
