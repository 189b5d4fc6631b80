namespace mxq
{

namespace
{
    /** The key source's key as a cipher. The key is released as soon as the
        cipher has it, so the raw bytes never outlive this call.
    */
    std::unique_ptr<BlowFishExtended> makeCipher (KeyData* keySource, juce::String& error)
    {
        if (keySource == nullptr)
        {
            error = "No key source";
            return {};
        }

        int keySize = 0;
        const auto* key = keySource->getKey (&keySize);

        if (key == nullptr || keySize <= 0)
        {
            keySource->releaseKey();
            error = "No key: " + keySource->getLastError();
            return {};
        }

        auto cipher = std::make_unique<BlowFishExtended> (key, keySize);
        keySource->releaseKey();
        return cipher;
    }
}

StoredCredentials::StoredCredentials (const juce::String& n, const juce::File& f,
                                      const juce::String& u, const juce::String& p,
                                      KeyData* k, bool owns)
    : name (n), file (f), username (u), password (p), keySource (k), ownsKeySource (owns)
{
}

StoredCredentials::~StoredCredentials()
{
    if (ownsKeySource)
        delete keySource;
}

juce::Result StoredCredentials::load()
{
    juce::String error;
    const auto cipher = makeCipher (keySource, error);

    if (cipher == nullptr)
        return juce::Result::fail (error);

    if (! file.existsAsFile())
        return juce::Result::ok();

    if (file.getSize() > maxFileBytes)
        return juce::Result::fail ("The credentials file " + file.getFullPathName() + " is too large");

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return juce::Result::fail ("Could not read the credentials file " + file.getFullPathName());

    juce::ValueTree tree;
    const auto decrypted = cipher->decryptTree (data, tree);
    secureZero (data.getData(), data.getSize());

    if (decrypted.failed())
        return decrypted;

    username = tree["username"].toString();
    password = tree["password"].toString();
    return juce::Result::ok();
}

juce::Result StoredCredentials::save()
{
    juce::String error;
    const auto cipher = makeCipher (keySource, error);

    if (cipher == nullptr)
        return juce::Result::fail (error);

    juce::ValueTree tree ("credentials");
    tree.setProperty ("username", username, nullptr);
    tree.setProperty ("password", password, nullptr);

    const auto cipherText = cipher->encryptTree (tree);
    return PrivateFile::replace (file, cipherText.getData(), cipherText.getSize());
}

} // namespace mxq
