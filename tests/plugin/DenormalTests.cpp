// Input in the denormal range: switched off it passes through untouched;
// switched on, the noise path treats it as zero of the same sign (a denormal
// would otherwise slow every operation it meets several times over), and the
// caller's floating-point mode is left as it was.

#include "ProcessorFixture.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
    class DenormalInput : public ProcessorFixture
    {
    protected:
        /** Denormals of both signs, the smallest and largest among them, and
            zeros of both signs.
        */
        juce::AudioBuffer<float> makeDenormalBlock (int numSamples)
        {
            const float smallest = std::numeric_limits<float>::denorm_min();
            const float largest = std::nextafter (std::numeric_limits<float>::min(), 0.0f);
            const float pattern[] = { smallest, -smallest, largest, -largest, 1.0e-40f, -3.0e-39f, 0.0f, -0.0f };

            juce::AudioBuffer<float> buffer (numInputs, numSamples);

            for (int channel = 0; channel < numInputs; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (channel, i, pattern[(size_t) (i + 3 * channel) % std::size (pattern)]);

            return buffer;
        }

        /** Runs the processor until the switch's ramp has ended, checking every block. */
        void settle (float enable)
        {
            setParameter (ParameterTable::enable.id, enable);

            for (int i = 0; i < 16; ++i)
                processAndCompare (512);
        }

        static bool denormalsSurvive()
        {
            volatile float tiny = 1.0e-30f;
            volatile float factor = 1.0e-10f;
            return tiny * factor != 0.0f;
        }
    };
}

TEST_F (DenormalInput, SwitchedOffPassesThroughBitForBit)
{
    prepare (48000.0);
    settle (0.0f);

    auto buffer = makeDenormalBlock (512);
    const auto expected = toVectors (buffer);
    processor.processBlock (buffer, midi);

    expectSameBits (buffer, expected);
    EXPECT_TRUE (generatorUntouchedSinceModel());
}

TEST_F (DenormalInput, SwitchedOnCountsAsZeroOfTheSameSign)
{
    prepare (48000.0);
    setParameter (ParameterTable::noiseLevel.id, 1.3f);
    setParameter (ParameterTable::master.id, 0.7f);
    settle (1.0f);

    auto buffer = makeDenormalBlock (512);
    auto expected = toVectors (buffer);

    for (auto& channel : expected)
        for (auto& sample : channel)
            if (std::fpclassify (sample) == FP_SUBNORMAL)
                sample = std::copysign (0.0f, sample);

    processor.processBlock (buffer, midi);
    model.process (expected, 512, numInputs, numOutputs, raw (ParameterTable::enable.id),
                   raw (ParameterTable::noiseLevel.id), raw (ParameterTable::master.id));

    expectSameBits (buffer, expected);
}

TEST_F (DenormalInput, LeavesTheCallersFloatingPointModeAsItWas)
{
    ASSERT_TRUE (denormalsSurvive());
    prepare (48000.0);

    for (const float enable : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (enable);
        setParameter (ParameterTable::enable.id, enable);

        // Ramping, then settled.
        for (int i = 0; i < 16; ++i)
        {
            auto buffer = makeDenormalBlock (512);
            processor.processBlock (buffer, midi);
            ASSERT_TRUE (denormalsSurvive());
        }
    }
}
