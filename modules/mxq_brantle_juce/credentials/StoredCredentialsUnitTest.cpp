/*
 * Round-trips a user name and password through StoredCredentials, keyed by a LocalKeyData, in
 * temporary files: values are saved, cleared, then loaded back and compared.
 */
namespace mxq
{

StoredCredentialsUnitTest::StoredCredentialsUnitTest()
    : juce::UnitTest ("StoredCredentialsUnitTest")
{
}

void StoredCredentialsUnitTest::runTest()
{
    beginTest ("Stored Credentials");

    const juce::uint8 testKeyBytes[LocalKeyData::extraBytes] = { 0x9e, 0x37, 0x79, 0xb9, 0x7f, 0x4a, 0x7c, 0x15,
                                                                 0xf3, 0x9c, 0xc0, 0x60, 0x5c, 0xed, 0xc8, 0x34,
                                                                 0x10, 0x82, 0x27, 0x6b, 0xf3, 0xa2, 0x72, 0x51 };
    const juce::String testPassword ("abcd123");

    const auto keyFile = juce::File::createTempFile ({});
    const auto credentialsFile = juce::File::createTempFile ({});

    {
        LocalKeyData keySource (keyFile, testKeyBytes);
        // False: the key source lives on this block's stack, so the credentials must not delete
        // it.
        StoredCredentials credentials ("Temp", credentialsFile, {}, {}, &keySource, false);

        credentials.load();

        credentials.username = "user";
        credentials.password = testPassword;
        credentials.save();

        // Clearing both first means the expectations can only pass if load read them from the
        // file.
        credentials.username = {};
        credentials.password = {};
        credentials.load();

        expect (credentials.password == testPassword);
        expect (credentials.username == "user");
    }

    // The files are removed after the block, once both objects are gone.
    keyFile.deleteFile();
    credentialsFile.deleteFile();
}

static StoredCredentialsUnitTest storedCredentialsUnitTest;

} // namespace mxq
