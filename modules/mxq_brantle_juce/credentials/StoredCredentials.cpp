namespace mxq
{

// The module is one translation unit: helpers get a namespace of their own.
namespace storedcredentials
{
    constexpr const char* type = "credentials";
    constexpr const char* usernameName = "username";
    constexpr const char* passwordName = "password";

    /** The key source's key as a cipher. The key is released as soon as the
        cipher has it, so the raw bytes never outlive this call.
    */
    static std::unique_ptr<BlowFishExtended> makeCipher (KeyData* keySource, juce::String& error)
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

    // JUCE reads nothing but the record that save writes: whatever else a
    // file could hold (repeated names, numbers where text belongs) takes
    // JUCE's reader and its conversions into undefined behaviour.
    static bool isCredentialsRecord (const void* data, size_t numBytes)
    {
        return TreeDataCheck::isStringRecord (data, numBytes, type, { usernameName, passwordName });
    }

    /** Decrypts cipher text into the two values, and wipes the plain bytes. */
    static juce::Result read (const BlowFishExtended& cipher, juce::MemoryBlock& data,
                              juce::String& username, juce::String& password)
    {
        juce::ValueTree tree;
        const auto decrypted = cipher.decryptTree (data, tree, isCredentialsRecord);
        secureZero (data.getData(), data.getSize());

        if (decrypted.failed())
            return decrypted;

        username = tree[usernameName].toString();
        password = tree[passwordName].toString();
        return juce::Result::ok();
    }

    /** Reads the file into the two values; a missing file leaves them as
        they are and is no failure. */
    static juce::Result readFile (const BlowFishExtended& cipher, const juce::File& file,
                                  juce::String& username, juce::String& password)
    {
        juce::MemoryBlock data;

        switch (RegularFileReader::read (file, (size_t) StoredCredentials::maxFileBytes, data))
        {
            case RegularFileReader::Outcome::read:           break;
            case RegularFileReader::Outcome::missing:        return juce::Result::ok();
            case RegularFileReader::Outcome::notRegularFile: return juce::Result::fail ("The credentials file " + file.getFullPathName() + " is not a regular file");
            case RegularFileReader::Outcome::tooLarge:       return juce::Result::fail ("The credentials file " + file.getFullPathName() + " is too large");
            case RegularFileReader::Outcome::unreadable:
            default:                                         return juce::Result::fail ("Could not read the credentials file " + file.getFullPathName());
        }

        return read (cipher, data, username, password);
    }

    /** A file that is there but does not read under this key may be the
        only copy of credentials written under another one: before a save
        takes its name, it is kept aside beside it ("<name>.unreadable",
        numbered when that is taken), never written over.

        Nothing locks the file against other processes. Another save may
        keep the same file aside first: this one then finds it gone. Or
        another save may, between this one's reading and its moving, have
        kept the file aside and written its own credentials: what this one
        moved is then those credentials, not an unreadable file. So what was
        moved is read again, and a file that reads under this key gets its
        name back (this save then replaces it, as it replaces any file that
        reads), or goes when a later save has taken the name meanwhile.
    */
    static juce::Result keepAsideIfUnreadable (const BlowFishExtended& cipher, const juce::File& file)
    {
        juce::String username, password;
        const auto read = readFile (cipher, file, username, password);

        if (read.wasOk())
            return juce::Result::ok();

        const auto kept = KeepAside::moveAside (file);

        switch (kept.outcome)
        {
            case KeepAside::Result::Outcome::gone:
                return juce::Result::ok();

            case KeepAside::Result::Outcome::failed:
                return juce::Result::fail ("The credentials file " + file.getFullPathName()
                                           + " could not be read, nor moved aside to be kept: " + kept.error);

            case KeepAside::Result::Outcome::keptAside:
            default:
                break;
        }

        if (readFile (cipher, kept.keptAs, username, password).wasOk())
        {
            juce::String error;

            if (NoReplaceRename::rename (kept.keptAs, file, error) == NoReplaceRename::Outcome::nameTaken)
                kept.keptAs.deleteFile();

            return juce::Result::ok();
        }

        AnalyticsManager::log (__FILE__, __LINE__, 1,
                               "The credentials file " + file.getFullPathName() + " could not be read ("
                                 + read.getErrorMessage() + "); it is kept as " + kept.keptAs.getFullPathName()
                                 + ", and new credentials are saved under its name");
        return juce::Result::ok();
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
    const auto cipher = storedcredentials::makeCipher (keySource, error);

    if (cipher == nullptr)
        return juce::Result::fail (error);

    return storedcredentials::readFile (*cipher, file, username, password);
}

juce::Result StoredCredentials::save()
{
    juce::String error;
    const auto cipher = storedcredentials::makeCipher (keySource, error);

    if (cipher == nullptr)
        return juce::Result::fail (error);

    juce::ValueTree tree (storedcredentials::type);
    tree.setProperty (storedcredentials::usernameName, username, nullptr);
    tree.setProperty (storedcredentials::passwordName, password, nullptr);

    const auto cipherText = cipher->encryptTree (tree);

    // Load refuses larger files: such credentials would be lost on reading.
    if (cipherText.getSize() > (size_t) maxFileBytes)
        return juce::Result::fail ("The user name and password are too long to store");

    const auto keptAside = storedcredentials::keepAsideIfUnreadable (*cipher, file);

    if (keptAside.failed())
        return keptAside;

    return PrivateFile::replace (file, cipherText.getData(), cipherText.getSize());
}

} // namespace mxq
