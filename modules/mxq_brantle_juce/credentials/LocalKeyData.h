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

    /** Assembles the key: the key file's bytes (made first when nothing has
        its name), then the creator's bytes. An empty key file, one longer
        than maxFileBytes, something that is not a regular file (a folder,
        FIFO or device), or one that cannot be read or written leaves no key,
        says why, and is left as it is.
    */
    juce::Result loadKey();

    static constexpr int randomBytes = 24;
    static constexpr int extraBytes = 24;

    /** Blowfish uses at most 72 key bytes; the creator's take the last 24. */
    static constexpr int maxFileBytes = 72 - extraBytes;

private:
    void zeroKey();

    std::vector<juce::uint8> key;
    juce::File keyFile;
    const juce::uint8* extraKeyBytes;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (LocalKeyData)
};

} // namespace mxq
