#include "ProcessorFixture.h"

#include "NoiseGenerator.h"

#include <limits>

namespace
{
    using AudioPath = ProcessorFixture;

    struct RateRow
    {
        double sampleRate;
        int levelRamp, enableRamp;
    };

    class SwitchRamp : public ProcessorFixture, public ::testing::WithParamInterface<RateRow> {};

    void PrintTo (const RateRow& row, std::ostream* os) { *os << row.sampleRate << " Hz"; }

    class UnusableRate : public ProcessorFixture, public ::testing::WithParamInterface<RateRow> {};

    std::string unusableRateName (double rate)
    {
        if (std::isnan (rate))
            return "NaN";

        if (std::isinf (rate))
            return rate > 0 ? "Infinite" : "MinusInfinite";

        return (rate < 0 ? "Minus" : "") + std::to_string ((int) std::abs (rate));
    }
}

TEST (NoiseGenerator, FollowsTheReferenceFilterBankBitForBit)
{
    NoiseGenerator generator;
    reference::Pink model;
    reference::Lcg source { 0x123456789abcULL };

    for (int i = 0; i < 100000; ++i)
    {
        const float white = source.nextWhite();
        ASSERT_EQ (generator.nextSample (white), model.next (white)) << "sample " << i;
    }
}

// On its own a generator takes each white value from the process-wide
// generator's next draw.
TEST (NoiseGenerator, DrawsFromTheSharedGeneratorOneValueAtATime)
{
    NoiseGenerator generator;
    reference::Pink model;
    auto source = reference::captureSystemRandom();

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (generator.nextSample(), model.next (source.nextWhite())) << "sample " << i;

    EXPECT_EQ ((uint32_t) juce::Random::getSystemRandom().nextInt(), source.nextRaw());
}

// The largest raw draws give a white value of exactly 1, which JUCE's own
// nextFloat() would have pulled just below it.
TEST (NoiseGenerator, TakesTheLargestDrawsAsExactlyOne)
{
    // The state whose next draw is the largest raw value: the generator's
    // step s -> (a s + 11) mod 2^48 run backwards from 0xffffffff0000.
    constexpr uint64_t mask = 0xffffffffffffULL, a = 0x5deece66dULL;
    uint64_t inverse = a;

    for (int i = 0; i < 5; ++i)
        inverse *= 2 - a * inverse;

    const uint64_t before = ((0xffffffff0000ULL - 11) * inverse) & mask;
    reference::Lcg check { before };
    ASSERT_EQ (check.nextRaw(), 0xffffffffu);

    // setSeed() refuses the process-wide generator, so assign it a new one.
    auto& system = juce::Random::getSystemRandom();
    const auto saved = system;
    system = juce::Random ((juce::int64) before);

    NoiseGenerator generator;
    reference::Pink model;
    const float produced = generator.nextSample();
    system = saved;

    EXPECT_EQ (produced, model.next (1.0f));
}

TEST_F (AudioPath, MatchesTheReferenceFromTheFirstBlock)
{
    prepare (48000.0);

    // The ramps start from zero after construction, cross several blocks and
    // restart on every change; blocks longer than a chunk of white values
    // are included.
    const int blockSizes[] = { 512, 1, 37, 300, 2048, 4096, 64, 5000, 256, 257 };

    for (int round = 0; round < 3; ++round)
    {
        for (auto size : blockSizes)
            processAndCompare (size);

        setParameter (ParameterTable::noiseLevel.id, 1.7f - 0.6f * (float) round);
        setParameter (ParameterTable::master.id, 0.2f + 0.3f * (float) round);
    }

    EXPECT_TRUE (generatorUntouchedSinceModel());
}

TEST_F (AudioPath, SwitchingOffRampsThenPassesTheInputThroughUntouched)
{
    prepare (44100.0);
    processAndCompare (20000);

    setParameter (ParameterTable::enable.id, 0.0f);
    processAndCompare (3000);    // half way down the ramp
    processAndCompare (10000);   // reaches the end of it

    for (int i = 0; i < 3; ++i)
    {
        auto buffer = makeBlock (777);
        const auto dry = toVectors (buffer);
        processor.processBlock (buffer, midi);
        expectSameBits (buffer, dry);
    }

    // Nothing advanced while switched off: no white value was drawn.
    EXPECT_TRUE (generatorUntouchedSinceModel());
}

TEST_F (AudioPath, LevelsChangedWhileOffRampOnlyOnceSwitchedOnAgain)
{
    prepare (48000.0);
    setParameter (ParameterTable::enable.id, 0.0f);
    processAndCompare (10000);   // the switch ramps from 0 to 0: nothing to do

    setParameter (ParameterTable::noiseLevel.id, 2.0f);
    setParameter (ParameterTable::master.id, 1.0f);
    processAndCompare (4000);

    setParameter (ParameterTable::enable.id, 1.0f);

    for (int i = 0; i < 10; ++i)
        processAndCompare (1024);
}

TEST_F (AudioPath, HalfCountsAsOff)
{
    prepare (48000.0);
    processor.parameters.getParameter (ParameterTable::enable.id)->setValueNotifyingHost (0.5f);
    ASSERT_EQ (raw (ParameterTable::enable.id), 0.5f);

    processAndCompare (8000);    // ramps down from the initial zero target: already there
    auto buffer = makeBlock (64);
    const auto dry = toVectors (buffer);
    processor.processBlock (buffer, midi);
    expectSameBits (buffer, dry);
}

TEST_F (AudioPath, NoiseLevelZeroLeavesTheInputTimesMaster)
{
    setParameter (ParameterTable::noiseLevel.id, 0.0f);
    setParameter (ParameterTable::master.id, 0.25f);
    prepare (48000.0);

    // The first block ramps from zero; afterwards input × master exactly.
    processAndCompare (10000);
    auto buffer = makeBlock (512);
    const auto dry = toVectors (buffer);
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), dry[(size_t) channel][(size_t) i] * 0.25f);
}

TEST_F (AudioPath, PreparingAgainEndsRampsButKeepsNoiseAndFilterStates)
{
    prepare (48000.0);
    processAndCompare (1000);    // ramps are half way

    prepare (48000.0);           // ends them at their targets; states carry on
    processAndCompare (1000);

    setParameter (ParameterTable::master.id, 0.9f);
    processAndCompare (100);
    prepare (44100.0);           // a new rate redesigns the filters, nothing else
    processAndCompare (3000);
}

TEST_P (SwitchRamp, SwitchAndLevelRampsLastTheirLength)
{
    const auto row = GetParam();
    prepare (row.sampleRate);
    processAndCompare (row.enableRamp + 10);   // settle everything

    // One sample short of the switch's ramp: the next block still processes.
    setParameter (ParameterTable::enable.id, 0.0f);
    processAndCompare (row.enableRamp - 1);
    processAndCompare (1);

    // The ramp is over now, so this block passes through without a draw.
    auto buffer = makeBlock (16);
    const auto dry = toVectors (buffer);
    processor.processBlock (buffer, midi);
    expectSameBits (buffer, dry);
    EXPECT_TRUE (generatorUntouchedSinceModel());

    // The level ramps: the master ramp to 1 is half way at half its length.
    // Its last step adds its increment like every other, so it ends where
    // the rounded steps lead, a little off the target; only then is the value
    // the target itself. The ramp starts where the first block's ramp from 0
    // to 0.5 ended, by the same rule.
    setParameter (ParameterTable::enable.id, 1.0f);
    setParameter (ParameterTable::noiseLevel.id, 0.0f);
    processAndCompare (row.enableRamp + row.levelRamp);
    setParameter (ParameterTable::master.id, 1.0f);

    auto ones = makeBlock (row.levelRamp + 1);

    for (int channel = 0; channel < ones.getNumChannels(); ++channel)
        juce::FloatVectorOperations::fill (ones.getWritePointer (channel), 1.0f, ones.getNumSamples());

    processor.processBlock (ones, midi);

    auto stepsFrom = [] (float start, float target, int length)
    {
        const float step = (target - start) / (float) length;
        float value = start;

        for (int i = 0; i < length; ++i)
            value += step;

        return value;
    };

    const float rampStart = stepsFrom (0.0f, 0.5f, row.levelRamp);
    const float lastStep = stepsFrom (rampStart, 1.0f, row.levelRamp);
    ASSERT_NE (lastStep, 1.0f) << "these rates leave a rounding at the end of the ramp";

    const int half = row.levelRamp / 2;
    EXPECT_NEAR (ones.getSample (0, half - 1), 0.75f, 1.0e-4f);
    EXPECT_EQ (ones.getSample (0, row.levelRamp - 1), lastStep);
    EXPECT_EQ (ones.getSample (0, row.levelRamp), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (AudioPath, SwitchRamp,
                          ::testing::Values (RateRow { 44100.0, 4410, 6615 },
                                             RateRow { 48000.0, 4800, 7200 }),
                          [] (const auto& row) { return std::to_string ((int) row.param.sampleRate); });

TEST_F (AudioPath, UnusableSampleRatesNeverLeaveTheFiltersProducingNaN)
{
    for (double badRate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 20.0 })
    {
        SCOPED_TRACE (badRate);
        processor.prepareToPlay (badRate, 512);

        auto buffer = makeBlock (2048);
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
    }

    // A usable rate afterwards brings the noise back.
    processor.prepareToPlay (48000.0, 512);
    setParameter (ParameterTable::noiseLevel.id, 2.0f);
    setParameter (ParameterTable::master.id, 1.0f);

    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    processor.processBlock (silence, midi);

    EXPECT_GT (silence.getRMSLevel (0, 24000, 24000), 0.01f);
    EXPECT_TRUE (std::isfinite (silence.getRMSLevel (0, 0, 48000)));
}

// A rate the high-pass cannot be designed for keeps the filters as the last
// usable rate left them; the ramps are as long as the rate gives, and none at
// all when it gives no number of samples.
TEST_P (UnusableRate, KeepsTheFiltersAndRampsAsTheRateGives)
{
    const auto row = GetParam();
    prepare (48000.0);
    processAndCompare (8000);

    processor.prepareToPlay (row.sampleRate, 512);
    model.noiseLevel.setLength (row.levelRamp);
    model.master.setLength (row.levelRamp);
    model.enable.setLength (row.enableRamp);

    setParameter (ParameterTable::noiseLevel.id, 1.3f);
    setParameter (ParameterTable::master.id, 0.9f);
    processAndCompare (700);

    setParameter (ParameterTable::enable.id, 0.0f);
    processAndCompare (100);
    setParameter (ParameterTable::enable.id, 1.0f);
    processAndCompare (500);
}

INSTANTIATE_TEST_SUITE_P (AudioPath, UnusableRate,
                          ::testing::Values (RateRow { 0.0, 0, 0 },
                                             RateRow { -44100.0, 0, 0 },
                                             RateRow { std::numeric_limits<double>::quiet_NaN(), 0, 0 },
                                             RateRow { std::numeric_limits<double>::infinity(), 0, 0 },
                                             RateRow { -std::numeric_limits<double>::infinity(), 0, 0 },
                                             RateRow { 20.0, 2, 3 }),
                          [] (const auto& row) { return unusableRateName (row.param.sampleRate); });
