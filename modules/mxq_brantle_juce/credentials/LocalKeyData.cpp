#include <random>

namespace mxq
{

LocalKeyData::LocalKeyData (const juce::File& file, const juce::uint8* extra)
    : keyFile (file), extraKeyBytes (extra)
{
    key.reserve (72);
}

LocalKeyData::~LocalKeyData()
{
    zeroKey();
}

void LocalKeyData::zeroKey()
{
    if (! key.empty())
        secureZero (key.data(), key.size());
}

const juce::uint8* LocalKeyData::getKey (int* keySize)
{
    const bool loaded = loadKey().wasOk();

    if (keySize != nullptr)
        *keySize = loaded ? (int) key.size() : 0;

    return loaded ? key.data() : nullptr;
}

void LocalKeyData::releaseKey()
{
    zeroKey();
    key.clear();
}

juce::Result LocalKeyData::loadKey()
{
    releaseKey();

    auto fail = [this] (const juce::String& message)
    {
        releaseKey();
        lastError = message;
        return juce::Result::fail (message);
    };

    if (keyFile == juce::File())
        return fail ("No key file was given");

    // Reading is the only look at the key file: a new key is made only when
    // nothing at all has the name, so a key file that is there but cannot be
    // read (a FIFO, a device, no permission) is never replaced, which would
    // lose the credentials for good.
    juce::MemoryBlock bytes;
    auto outcome = RegularFileReader::read (keyFile, (size_t) maxFileBytes, bytes);
    bool made = false;

    if (outcome == RegularFileReader::Outcome::missing)
    {
        std::random_device device;
        std::uniform_int_distribution<int> byte (0, 255);
        juce::uint8 fresh[randomBytes];

        for (auto& b : fresh)
            b = (juce::uint8) byte (device);

        bool someoneElseMadeIt = false;
        const auto created = PrivateFile::createExclusively (keyFile, fresh, sizeof (fresh), someoneElseMadeIt);

        if (created.wasOk() && ! someoneElseMadeIt)
        {
            key.insert (key.end(), fresh, fresh + sizeof (fresh));
            made = true;
        }

        secureZero (fresh, sizeof (fresh));

        if (created.failed())
            return fail (created.getErrorMessage());

        if (! made)
            outcome = RegularFileReader::read (keyFile, (size_t) maxFileBytes, bytes);
    }

    if (! made)
    {
        const auto path = keyFile.getFullPathName();

        switch (outcome)
        {
            // Any length is the key's, an empty file included: the key is
            // then the creator's bytes alone.
            case RegularFileReader::Outcome::read:
                // Room for all of it before the first byte goes in: a buffer
                // that grew would leave a copy of the key behind, unzeroed.
                key.reserve (bytes.getSize() + (size_t) extraBytes);
                key.insert (key.end(), static_cast<const juce::uint8*> (bytes.getData()),
                            static_cast<const juce::uint8*> (bytes.getData()) + bytes.getSize());
                secureZero (bytes.getData(), bytes.getSize());
                break;

            case RegularFileReader::Outcome::notRegularFile: return fail ("The key file " + path + " is not a regular file");
            case RegularFileReader::Outcome::tooLarge:       return fail ("The key file " + path + " is longer than "
                                                                              + juce::String (maxFileBytes) + " bytes");

            // Missing here: a link to nowhere, or a file that went as it was made.
            case RegularFileReader::Outcome::missing:
            case RegularFileReader::Outcome::unreadable:
            default:                                         return fail ("Could not read the key file " + path);
        }
    }

    key.insert (key.end(), extraKeyBytes, extraKeyBytes + extraBytes);
    lastError.clear();
    return juce::Result::ok();
}

} // namespace mxq
