/*
 * Checks the answers ZoliAudioProcessor gives a host without processing any audio: its name, MIDI,
 * tail, program and editor replies, its single stereo bus each way, the factory function, and the
 * three parameters. Each test builds its own processor, so no state is shared between tests. The
 * parameterised suite checks every parameter's name, label, range, skew, default and flags against
 * one table row each.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    // One parameter's expected identity; the range is expected to start at 0, so only its end,
    // skew and default vary between rows.
    struct ParameterRow
    {
        const char* id;
        const char* name;
        float maximum, skew, defaultValue;
    };

    class ProcessorParameters : public ::testing::TestWithParam<ParameterRow> {};
}

TEST (Processor, AnswersTheHostsFixedQuestions)
{
    ZoliAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Zoli");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // Three parameters, matching the three rows given to the parameterised suite below.
    EXPECT_EQ (processor.getParameters().size(), 3);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processor, PluginFilterIsAFreshZoli)
{
    std::unique_ptr<juce::AudioProcessor> filter { createPluginFilter() };
    EXPECT_NE (dynamic_cast<ZoliAudioProcessor*> (filter.get()), nullptr);
}

// Every row expects an unstepped range starting at 0 with asymmetric skew, and a continuous,
// automatable, non-boolean parameter, even for "enable".
TEST_P (ProcessorParameters, HasItsIdentityRangeAndDefault)
{
    const auto row = GetParam();
    ZoliAudioProcessor processor;

    auto* parameter = processor.parameters.getParameter (row.id);
    ASSERT_NE (parameter, nullptr);

    EXPECT_EQ (parameter->getName (100), row.name);
    EXPECT_EQ (parameter->getLabel(), row.name);

    const auto& range = parameter->getNormalisableRange();
    EXPECT_EQ (range.start, 0.0f);
    EXPECT_EQ (range.end, row.maximum);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, row.skew);
    EXPECT_FALSE (range.symmetricSkew);

    // The default is held normalised, so it is mapped back through the skewed range before
    // comparing; EXPECT_FLOAT_EQ allows the few units of rounding that mapping may leave.
    EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue);
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue (row.id)->load(), row.defaultValue);
    EXPECT_TRUE (parameter->isAutomatable());
    EXPECT_FALSE (parameter->isDiscrete());
    EXPECT_FALSE (parameter->isBoolean());
}

// The lambda names each instance after the parameter id, so a failure reads as, for example,
// HasItsIdentityRangeAndDefault/noise_level.
INSTANTIATE_TEST_SUITE_P (Processor, ProcessorParameters,
                          ::testing::Values (ParameterRow { "master", "Master", 1.0f, 0.5f, 0.5f },
                                             ParameterRow { "noise_level", "Noise Level", 2.0f, 0.5f, 0.5f },
                                             ParameterRow { "enable", "Enable", 1.0f, 1.0f, 1.0f }),
                          [] (const auto& row) { return std::string (row.param.id); });

TEST (Processor, ParametersComeInTheirOrder)
{
    ZoliAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 3);

    // The order in which the processor hands its parameters to the host, which is not the table
    // order of the rows above.
    const char* expected[] = { "master", "noise_level", "enable" };

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (parameters[i])->paramID, expected[i]);
}
