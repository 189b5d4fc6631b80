#pragma once

namespace mxq
{

/** Round trips through BlowFishExtended, in JUCE's unit-test system
    ("BlowFishExtended"). One instance registers itself at load.
*/
class BlowFishExtendedTests : public juce::UnitTest
{
public:
    BlowFishExtendedTests();

    void runTest() override;
};

} // namespace mxq
