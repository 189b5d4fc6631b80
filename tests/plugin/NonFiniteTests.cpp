// No value that is not a finite number gets into a parameter, whichever way
// it comes: the parameter keeps its last value, the audio stays finite, and a
// save afterwards is a state that loads.

#include "ProcessorFixture.h"
#include "FiniteParameter.h"

#include <functional>
#include <limits>

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct DoorRow
    {
        const char* name;
        std::function<void (juce::RangedAudioParameter&, ZoliAudioProcessor&)> send;
    };

    void PrintTo (const DoorRow& row, std::ostream* os) { *os << row.name; }

    /** What JUCE's plug-in wrappers do with a host's value: set it and tell
        the listeners, unless it equals the current one.
    */
    void fromHost (juce::RangedAudioParameter& parameter, float normalised)
    {
        if (parameter.getValue() != normalised)
            parameter.setValueNotifyingHost (normalised);
    }

    /** A host's text, as VST 2.4's string-to-parameter and VST3's
        value-by-string reach the parameter.
    */
    void fromHostText (juce::RangedAudioParameter& parameter, const char* text)
    {
        fromHost (parameter, parameter.getValueForText (text));
    }

    void fromState (ZoliAudioProcessor& processor, const juce::String& id, const char* value)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<state><PARAM id=\"" + id + "\" value=\"" + value + "\"/></state>"), blob);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    class NonFiniteDoor : public ProcessorFixture, public ::testing::WithParamInterface<DoorRow> {};
}

TEST_P (NonFiniteDoor, LeavesEveryParameterAsItWas)
{
    prepare (48000.0);
    setParameter (ParameterTable::master.id, 0.3f);
    setParameter (ParameterTable::noiseLevel.id, 1.4f);
    setParameter (ParameterTable::enable.id, 1.0f);
    processAndCompare (6000);

    for (const auto& definition : ParameterTable::all)
    {
        SCOPED_TRACE (definition.id);
        auto& parameter = *processor.parameters.getParameter (definition.id);
        const float rawBefore = raw (definition.id), normalisedBefore = parameter.getValue();

        GetParam().send (parameter, processor);

        EXPECT_EQ (raw (definition.id), rawBefore);
        EXPECT_EQ (parameter.getValue(), normalisedBefore);

        // The audio path goes on as it would have, bit for bit.
        processAndCompare (512);
    }

    // A save now loads elsewhere with the same values.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    ZoliAudioProcessor other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto& definition : ParameterTable::all)
        EXPECT_EQ (other.parameters.getRawParameterValue (definition.id)->load(), raw (definition.id)) << definition.id;
}

INSTANTIATE_TEST_SUITE_P (NonFinite, NonFiniteDoor, ::testing::Values (
    DoorRow { "HostNaN",              [] (auto& p, auto&) { fromHost (p, notANumber); } },
    DoorRow { "HostInfinity",         [] (auto& p, auto&) { fromHost (p, inf); } },
    DoorRow { "HostMinusInfinity",    [] (auto& p, auto&) { fromHost (p, -inf); } },
    DoorRow { "HostSetsValueDirectly",[] (auto& p, auto&) { p.setValue (notANumber); } },
    DoorRow { "TextNan",              [] (auto& p, auto&) { fromHostText (p, "nan"); } },
    DoorRow { "TextMinusNan",         [] (auto& p, auto&) { fromHostText (p, "-NaN"); } },
    DoorRow { "TextInf",              [] (auto& p, auto&) { fromHostText (p, "inf"); } },
    DoorRow { "TextHugeExponent",     [] (auto& p, auto&) { fromHostText (p, "1e4294967296"); } },
    DoorRow { "TextNoNumber",         [] (auto& p, auto&) { fromHostText (p, "loud"); } },
    DoorRow { "TextEmpty",            [] (auto& p, auto&) { fromHostText (p, ""); } },
    DoorRow { "StateNan",             [] (auto& p, auto& z) { fromState (z, p.paramID, "nan"); } },
    DoorRow { "StateInf",             [] (auto& p, auto& z) { fromState (z, p.paramID, "-inf"); } }),
    [] (const auto& row) { return std::string (row.param.name); });

struct TextRow
{
    const char* text;
    float expected;  // raw value
};

class HostText : public ::testing::TestWithParam<TextRow> {};

// Hosts pass on what their users type; a number at the start counts, limited
// to the range, whatever follows it.
TEST_P (HostText, GivesTheNumberItStartsWith)
{
    FiniteParameter parameter { ParameterTable::noiseLevel };
    parameter.setValue (parameter.convertTo0to1 (1.5f));
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getValueForText (GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (NonFinite, HostText, ::testing::Values (
    TextRow { "0.25", 0.25f },
    TextRow { "  +1.75", 1.75f },
    TextRow { "0.5 dB", 0.5f },
    TextRow { "1e-1", 0.1f },
    TextRow { "7", 2.0f },
    TextRow { "-3", 0.0f },
    TextRow { "1e300", 2.0f },
    TextRow { "nan", 1.5f },
    TextRow { "words", 1.5f }));

// The parameters never hold such a value, but should one reach the raw value
// all the same, the ramps keep their last targets.
TEST_F (ProcessorFixture, ANonFiniteRawValueLeavesTheRampsOnTheirLastTargets)
{
    prepare (48000.0);
    processAndCompare (8000);
    const float master = raw (ParameterTable::master.id), noiseLevel = raw (ParameterTable::noiseLevel.id), enable = raw (ParameterTable::enable.id);

    for (const auto& definition : ParameterTable::all)
        processor.parameters.getRawParameterValue (definition.id)->store (notANumber);

    for (int block = 0; block < 3; ++block)
    {
        auto buffer = makeBlock (512);
        auto expected = toVectors (buffer);
        processor.processBlock (buffer, midi);
        model.process (expected, 512, numInputs, numOutputs, enable, noiseLevel, master);
        expectSameBits (buffer, expected);
    }
}

TEST (FiniteParameter, TextOfANonFiniteValueIsThatOfTheCurrentOne)
{
    FiniteParameter parameter { ParameterTable::master };
    EXPECT_EQ (parameter.getText (notANumber, 0), parameter.getText (parameter.getValue(), 0));
    EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (0.25f), 4), "0.25");
}
