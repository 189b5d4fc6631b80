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

    auto readKeyFile = [this, &fail]
    {
        const auto size = keyFile.getSize();

        if (size <= 0)
            return fail ("The key file " + keyFile.getFullPathName() + " is empty");

        if (size > maxFileBytes)
            return fail ("The key file " + keyFile.getFullPathName() + " is too long");

        juce::MemoryBlock bytes;

        if (! keyFile.loadFileAsData (bytes) || bytes.getSize() != (size_t) size)
        {
            secureZero (bytes.getData(), bytes.getSize());
            return fail ("Could not read the key file " + keyFile.getFullPathName());
        }

        const auto* b = static_cast<const juce::uint8*> (bytes.getData());
        key.insert (key.end(), b, b + bytes.getSize());
        secureZero (bytes.getData(), bytes.getSize());
        return juce::Result::ok();
    };

    juce::Result result = juce::Result::ok();

    if (keyFile.existsAsFile())
    {
        result = readKeyFile();
    }
    else if (keyFile.isDirectory())
    {
        return fail ("The key file " + keyFile.getFullPathName() + " is a folder");
    }
    else
    {
        std::random_device device;
        std::uniform_int_distribution<int> byte (0, 255);
        juce::uint8 fresh[randomBytes];

        for (auto& b : fresh)
            b = (juce::uint8) byte (device);

        bool someoneElseMadeIt = false;
        result = PrivateFile::createExclusively (keyFile, fresh, sizeof (fresh), someoneElseMadeIt);

        if (result.wasOk())
        {
            if (someoneElseMadeIt)
                result = readKeyFile();
            else
                key.insert (key.end(), fresh, fresh + sizeof (fresh));
        }

        secureZero (fresh, sizeof (fresh));
    }

    if (result.failed())
        return fail (result.getErrorMessage());

    key.insert (key.end(), extraKeyBytes, extraKeyBytes + extraBytes);
    lastError.clear();
    return juce::Result::ok();
}

} // namespace mxq
