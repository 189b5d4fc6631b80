/*
 * Checks WhiteNoiseSource against the hand-stepped reference generator: how raw 32-bit draws
 * become floats, jumping a state ahead in one go, and reserving stretches of the shared system
 * generator.
 */
#include "ReferenceModel.h"
#include "WhiteNoiseSource.h"

#include <gtest/gtest.h>

TEST (WhiteNoiseSource, RawDrawsMapOntoZeroToOneInclusive)
{
    EXPECT_EQ (WhiteNoiseSource::fromRaw (0u), 0.0f);
    // 2^31 is half the 32-bit range, so it lands on exactly 0.5.
    EXPECT_EQ (WhiteNoiseSource::fromRaw (0x80000000u), 0.5f);
    EXPECT_LT (WhiteNoiseSource::fromRaw (0xffffff7fu), 1.0f);

    // The largest raw values round up to 2^32 on conversion.
    EXPECT_EQ (WhiteNoiseSource::fromRaw (0xffffff80u), 1.0f);
    EXPECT_EQ (WhiteNoiseSource::fromRaw (0xffffffffu), 1.0f);
}

TEST (WhiteNoiseSource, AJumpEqualsThatManySingleSteps)
{
    // Zero, and counts on and around powers of two.
    for (int steps : { 0, 1, 2, 3, 7, 8, 63, 64, 65, 255, 256, 2048, 2111, 2112, 65537 })
    {
        reference::Lcg stepped { 0x9876543210abULL };
        const auto start = stepped.state;

        for (int i = 0; i < steps; ++i)
            stepped.nextRaw();

        // The jump is applied to the start state and must give the state reached by stepping one
        // at a time.
        EXPECT_EQ (WhiteNoiseSource::jumpOf (steps) (start), stepped.state) << steps << " steps";
    }
}

TEST (WhiteNoiseSource, AReservationMovesTheSharedGeneratorOnByItsLength)
{
    auto model = reference::captureSystemRandom();

    // Reserve returns the state at which the reserved stretch begins.
    const auto start = WhiteNoiseSource::reserve (1000);
    EXPECT_EQ (start, model.state);

    for (int i = 0; i < 1000; ++i)
        model.nextRaw();

    // The next draw anyone makes follows the reserved stretch.
    EXPECT_EQ ((uint32_t) juce::Random::getSystemRandom().nextInt(), model.nextRaw());

    float white[3];
    WhiteNoiseSource::draw (white, 3);

    for (float value : white)
        EXPECT_EQ (value, model.nextWhite());

    // An empty reservation reports the current state and leaves the generator where it is, as the
    // next draw confirms.
    EXPECT_EQ (WhiteNoiseSource::reserve (0), model.state);
    EXPECT_EQ ((uint32_t) juce::Random::getSystemRandom().nextInt(), model.nextRaw());
}
