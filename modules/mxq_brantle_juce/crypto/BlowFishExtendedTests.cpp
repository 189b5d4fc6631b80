/*
 * Checks that strings of several lengths and a tree survive encryption and decryption with one
 * 32-byte key.
 */
namespace mxq
{

BlowFishExtendedTests::BlowFishExtendedTests()
    : juce::UnitTest ("BlowFishExtended")
{
}

void BlowFishExtendedTests::runTest()
{
    beginTest ("BlowFishExtendedTests");

    const juce::uint8 testKey[32] = { 0x3a, 0x91, 0x07, 0xc4, 0x5e, 0x22, 0xf8, 0x6d,
                                      0x10, 0xab, 0x4f, 0x93, 0xe7, 0x38, 0x2c, 0xd5,
                                      0x61, 0x0e, 0xb2, 0x7f, 0x99, 0x46, 0xc3, 0x1a,
                                      0x58, 0xed, 0x84, 0x2b, 0xf0, 0x67, 0x9c, 0x03 };
    const BlowFishExtended cipher (testKey, (int) sizeof (testKey));

    const juce::String digits ("4815162342");

    // Lengths run from all ten digits down to the empty string, so padding is tried for many
    // remainders: 10 bytes pad to 16, 8 to 16, and 0 to one block of eight 8s.
    for (int length = digits.length(); length >= 0; --length)
    {
        const auto sample = digits.substring (0, length);
        auto data = cipher.encryptString (sample);
        juce::String decrypted;
        expect (cipher.decryptString (data, decrypted).wasOk());
        expect (decrypted == sample);
    }

    auto data = cipher.encryptTree (juce::ValueTree ("tree"));
    juce::ValueTree decrypted;
    expect (cipher.decryptTree (data, decrypted).wasOk());
    expect (decrypted.hasType ("tree"));
}

// This instance is constructed at load, which registers it with JUCE's test runner.
static BlowFishExtendedTests blowFishExtendedTests;

} // namespace mxq
