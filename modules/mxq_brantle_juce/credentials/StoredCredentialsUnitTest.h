#pragma once

namespace mxq
{

/** Saves and loads credentials through real temporary files, in JUCE's
    unit-test system ("StoredCredentialsUnitTest"). One instance registers
    itself at load.
*/
class StoredCredentialsUnitTest : public juce::UnitTest
{
public:
    StoredCredentialsUnitTest();

    void runTest() override;
};

} // namespace mxq
