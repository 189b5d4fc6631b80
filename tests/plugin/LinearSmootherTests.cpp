#include "LinearSmoother.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct RampRow
    {
        const char* name;
        float start, target;
        int length;
    };

    void PrintTo (const RampRow& row, std::ostream* os) { *os << row.name; }

    class SmootherRamp : public ::testing::TestWithParam<RampRow> {};

    /** A smoother standing at `value`, with ramps of `length` steps. */
    LinearSmoother smootherAt (float value, int length)
    {
        LinearSmoother smoother;
        smoother.setTargetValue (value);  // no ramp length yet: jumps
        smoother.reset (length);
        return smoother;
    }

    /** The values of a ramp as the step rule gives them: the same rounded
        increment added at every step.
    */
    std::vector<float> stepRule (float start, float target, int length)
    {
        const float step = (target - start) / (float) length;
        std::vector<float> values;
        float value = start;

        for (int i = 0; i < length; ++i)
            values.push_back (value += step);

        return values;
    }
}

TEST_P (SmootherRamp, AddsItsStepEveryTimeThenReadsTheTarget)
{
    const auto row = GetParam();
    auto smoother = smootherAt (row.start, row.length);
    smoother.setTargetValue (row.target);

    const auto expected = stepRule (row.start, row.target, row.length);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_TRUE (smoother.isSmoothing());
        ASSERT_EQ (smoother.getNextValue(), expected[i]) << "step " << i;
    }

    EXPECT_FALSE (smoother.isSmoothing());

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (smoother.getNextValue(), row.target);
}

// The next ramp starts where the steps got to, not at the old target.
TEST_P (SmootherRamp, NextRampStartsWhereTheStepsEnded)
{
    const auto row = GetParam();
    auto smoother = smootherAt (row.start, row.length);
    smoother.setTargetValue (row.target);

    for (int i = 0; i < row.length + 5; ++i)
        smoother.getNextValue();

    const float reached = stepRule (row.start, row.target, row.length).back();
    smoother.setTargetValue (0.125f);

    EXPECT_EQ (smoother.getNextValue(), stepRule (reached, 0.125f, row.length).front());
}

INSTANTIATE_TEST_SUITE_P (LinearSmoother, SmootherRamp, ::testing::Values (
    // Ends a rounding off its target at the last step: what the rule is for.
    RampRow { "HalfToOneOver4410",   0.5f, 1.0f, 4410 },
    RampRow { "HalfToOneOver4800",   0.5f, 1.0f, 4800 },
    RampRow { "ZeroToHalfOver4410",  0.0f, 0.5f, 4410 },
    RampRow { "OneToZeroOver6615",   1.0f, 0.0f, 6615 },
    RampRow { "ZeroToTwoOver7200",   0.0f, 2.0f, 7200 },
    RampRow { "ThreeSteps",          0.3f, 0.7f, 3 },
    RampRow { "OneStep",             0.2f, 0.9f, 1 }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (LinearSmoother, TheRuleLeavesTheLastStepOffTheTargetWhereRoundingDoes)
{
    // Without this the rows above could all be ramps that land by luck.
    EXPECT_NE (stepRule (0.5f, 1.0f, 4410).back(), 1.0f);
    EXPECT_NE (stepRule (1.0f, 0.0f, 6615).back(), 0.0f);
}

TEST (LinearSmoother, StartsAtZeroWithoutRampsAndJumps)
{
    LinearSmoother smoother;
    EXPECT_EQ (smoother.getNextValue(), 0.0f);
    EXPECT_FALSE (smoother.isSmoothing());

    smoother.setTargetValue (0.75f);
    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue(), 0.75f);
    EXPECT_EQ (smoother.getTargetValue(), 0.75f);
}

TEST (LinearSmoother, TheSameTargetAgainLeavesARampAlone)
{
    auto smoother = smootherAt (0.0f, 10);
    smoother.setTargetValue (1.0f);
    const auto expected = stepRule (0.0f, 1.0f, 10);

    for (size_t i = 0; i < 4; ++i)
        ASSERT_EQ (smoother.getNextValue(), expected[i]);

    smoother.setTargetValue (1.0f);

    for (size_t i = 4; i < expected.size(); ++i)
        ASSERT_EQ (smoother.getNextValue(), expected[i]);
}

TEST (LinearSmoother, ANewTargetMidRampStartsAFullRampFromTheCurrentValue)
{
    auto smoother = smootherAt (0.0f, 8);
    smoother.setTargetValue (1.0f);

    float value = 0.0f;

    for (int i = 0; i < 3; ++i)
        value = smoother.getNextValue();

    smoother.setTargetValue (0.5f);
    const auto expected = stepRule (value, 0.5f, 8);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (smoother.getNextValue(), expected[i]) << "step " << i;

    EXPECT_EQ (smoother.getNextValue(), 0.5f);
}

TEST (LinearSmoother, ResetEndsARampAtItsTarget)
{
    auto smoother = smootherAt (0.0f, 100);
    smoother.setTargetValue (1.0f);
    smoother.getNextValue();

    smoother.reset (50);
    EXPECT_FALSE (smoother.isSmoothing());
    EXPECT_EQ (smoother.getNextValue(), 1.0f);

    // The next ramp starts from the target exactly and takes the new length.
    smoother.setTargetValue (0.0f);
    const auto expected = stepRule (1.0f, 0.0f, 50);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (smoother.getNextValue(), expected[i]) << "step " << i;
}
