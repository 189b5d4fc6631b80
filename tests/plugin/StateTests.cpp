#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Values
    {
        float master, noiseLevel, enable;
    };

    const Values before { 0.8f, 1.2f, 0.0f };
    const Values defaults { 0.5f, 0.5f, 1.0f };

    void setValues (ZoliAudioProcessor& processor, Values values)
    {
        auto set = [&] (const char* id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        };

        set ("master", values.master);
        set ("noise_level", values.noiseLevel);
        set ("enable", values.enable);
    }

    void expectValues (ZoliAudioProcessor& processor, Values expected)
    {
        auto& state = processor.parameters;
        EXPECT_NEAR (state.getRawParameterValue ("master")->load(), expected.master, 1.0e-6f);
        EXPECT_NEAR (state.getRawParameterValue ("noise_level")->load(), expected.noiseLevel, 1.0e-6f);
        EXPECT_NEAR (state.getRawParameterValue ("enable")->load(), expected.enable, 1.0e-6f);
    }

    juce::MemoryBlock blobOf (const juce::String& xmlText, bool withMagic = true)
    {
        juce::MemoryOutputStream out;

        if (withMagic)
        {
            out.writeInt (0x21324356);
            out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        }

        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::String stateXml (const char* tag, const char* masterValue, const char* noiseValue, const char* enableValue)
    {
        juce::String xml;
        xml << "<" << tag << ">";

        if (masterValue != nullptr) xml << "<PARAM id=\"master\" value=\"" << masterValue << "\"/>";
        if (noiseValue != nullptr)  xml << "<PARAM id=\"noise_level\" value=\"" << noiseValue << "\"/>";
        if (enableValue != nullptr) xml << "<PARAM id=\"enable\" value=\"" << enableValue << "\"/>";

        return xml << "</" << tag << ">";
    }

    juce::MemoryBlock savedBlob (Values values)
    {
        ZoliAudioProcessor source;
        setValues (source, values);
        juce::MemoryBlock blob;
        source.getStateInformation (blob);
        return blob;
    }

    struct BlobRow
    {
        const char* name;
        std::function<juce::MemoryBlock()> blob;
        Values expected;
    };

    void PrintTo (const BlobRow& row, std::ostream* os) { *os << row.name; }

    class StateBlob : public ::testing::TestWithParam<BlobRow> {};
}

TEST_P (StateBlob, LeavesTheParametersAsExpected)
{
    ZoliAudioProcessor processor;
    setValues (processor, before);

    const auto blob = GetParam().blob();
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    expectValues (processor, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (State, StateBlob, ::testing::Values (
    BlobRow { "RoundTrip",        [] { return savedBlob ({ 0.3f, 1.9f, 1.0f }); },                     { 0.3f, 1.9f, 1.0f } },
    BlobRow { "CapitalTag",       [] { return blobOf (stateXml ("STATE", "0.25", "2", "1")); },       { 0.25f, 2.0f, 1.0f } },
    BlobRow { "MixedCaseTag",     [] { return blobOf (stateXml ("State", "0.25", "2", "1")); },       { 0.25f, 2.0f, 1.0f } },
    BlobRow { "WrongTag",         [] { return blobOf (stateXml ("preset", "0.25", "2", "1")); },      before },
    BlobRow { "Empty",            [] { return juce::MemoryBlock(); },                                  before },
    BlobRow { "Garbage",          [] { juce::MemoryBlock b (300); juce::Random (7).fillBitsRandomly (b.getData(), b.getSize()); return b; }, before },
    BlobRow { "NoMagic",          [] { return blobOf (stateXml ("state", "0.25", "2", "1"), false); }, before },
    BlobRow { "Truncated",        [] { auto b = blobOf (stateXml ("state", "0.25", "2", "1")); b.setSize (30); return b; }, before },
    BlobRow { "NotXml",           [] { return blobOf ("this is not xml"); },                           before },
    BlobRow { "NaNValue",         [] { return blobOf (stateXml ("state", "nan", "1.5", "1")); },      { before.master, 1.5f, 1.0f } },
    BlobRow { "InfiniteValues",   [] { return blobOf (stateXml ("state", "inf", "-inf", "0")); },     { before.master, before.noiseLevel, 0.0f } },
    BlobRow { "MissingParameter", [] { return blobOf (stateXml ("state", "0.25", nullptr, "1")); },   { 0.25f, defaults.noiseLevel, 1.0f } },
    BlobRow { "NoParameters",     [] { return blobOf ("<state/>"); },                                  defaults },
    BlobRow { "OutOfRange",       [] { return blobOf (stateXml ("state", "5", "-3", "0.2")); },       { 1.0f, 0.0f, 0.2f } }),
    [] (const auto& row) { return std::string (row.param.name); });

TEST (State, BlobIsBinaryXmlOfTheStateTreeWithCurrentValues)
{
    ZoliAudioProcessor processor;
    setValues (processor, { 0.7f, 0.1f, 0.0f });

    // Read straight back, before any timer could have copied the values into
    // the tree.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) bytes + 8, (int) blob.getSize() - 9));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "state");
    EXPECT_EQ (xml->getNumChildElements(), 3);

    std::map<juce::String, float> values;

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        values[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");
    }

    EXPECT_NEAR (values["master"], 0.7f, 1.0e-6f);
    EXPECT_NEAR (values["noise_level"], 0.1f, 1.0e-6f);
    EXPECT_NEAR (values["enable"], 0.0f, 1.0e-6f);
}

TEST (State, ATagInOtherLettersIsSavedAgainAsState)
{
    ZoliAudioProcessor processor;
    const auto blob = blobOf (stateXml ("STATE", "0.25", "2", "1"));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "state");
    EXPECT_EQ (processor.parameters.state.getType().toString(), "state");
}

TEST (State, RestoredValuesReachTheAudioPath)
{
    ZoliAudioProcessor processor;
    processor.enableAllBuses();
    processor.prepareToPlay (48000.0, 256);

    const auto blob = savedBlob ({ 0.5f, 0.5f, 0.0f });
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // Switched off by the blob: after the switch's ramp the input passes through.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 256);

    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    buffer.setSample (0, 10, 0.125f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 10), 0.125f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 256), 0.0f);
}
