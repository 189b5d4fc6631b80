#include "PluginProcessor.h"
#include "StateBlobReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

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

    /** Any bytes in the container, with a length word of our choosing. */
    juce::MemoryBlock rawBlob (const std::string& text, uint32_t declaredLength, bool terminate = true)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) declaredLength);
        out.write (text.data(), text.size());

        if (terminate)
            out.writeByte (0);

        return out.getMemoryBlock();
    }

    juce::MemoryBlock bytesBlob (const std::string& text) { return rawBlob (text, (uint32_t) text.size()); }

    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const std::string threeParameters = "<PARAM id=\"master\" value=\"0.25\"/><PARAM id=\"noise_level\" value=\"2\"/>"
                                        "<PARAM id=\"enable\" value=\"1\"/>";

    /** A state that would load but for `extra`, put just inside the element. */
    juce::MemoryBlock stateWith (const std::string& extra)
    {
        return bytesBlob (header + "<state>" + threeParameters + extra + "</state>");
    }

    std::string nested (int depth)
    {
        std::string text;

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return text;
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

// What JUCE's XML reader hangs, crashes, over-reads or allocates without end
// on, and everything else the plug-in never writes: refused, and nothing
// changes. A hang or a crash here fails the program itself.
INSTANTIATE_TEST_SUITE_P (Hostile, StateBlob, ::testing::Values (
    BlobRow { "InstructionThenText",     [] { return bytesBlob (header + "<state><?x?>a</state>"); },                        before },
    BlobRow { "SixteenByteInstruction",  [] { return juce::MemoryBlock ("VC2!\"?> <e><??>3", 16); },                        before },
    BlobRow { "SelfReferencingEntity",   [] { return bytesBlob (header + "<!DOCTYPE state [<!ENTITY a \"&a;\">]><state>&a;</state>"); }, before },
    BlobRow { "Doctype",                 [] { return bytesBlob ("<!DOCTYPE state><state>" + threeParameters + "</state>"); }, before },
    BlobRow { "ThirtyThousandNested",    [] { return bytesBlob (header + "<state>" + nested (30000) + "</state>"); },       before },
    BlobRow { "NestedWithinTheSizeCap",  [] { return stateWith (nested (100)); },                                           before },
    BlobRow { "NestedInAParameter",      [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"0.25\"><a/></PARAM></state>"); }, before },
    BlobRow { "Base64MinusOne",          [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"base64:-1.\"/></state>"); }, before },
    BlobRow { "Base64Huge",              [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"base64:1000000000.\"/></state>"); }, before },
    BlobRow { "Base64OnTheState",        [] { return bytesBlob ("<state a=\"base64:1000000000.\">" + threeParameters + "</state>"); }, before },
    BlobRow { "EndsInALeadByte",         [] { return bytesBlob ("<state>" + threeParameters + "</state>\xe2"); },           before },
    BlobRow { "LeadByteInAValue",        [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"0.25\xc3\"/></state>"); }, before },
    BlobRow { "CutOffCharacterReference",[] { return bytesBlob ("<state><PARAM id=\"master\" value=\"&#x"); },              before },
    BlobRow { "CharacterReference",      [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"&#48;.25\"/></state>"); }, before },
    BlobRow { "UnknownEntity",           [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"&zero;\"/></state>"); }, before },
    BlobRow { "OverlongInTheTag",        [] { return bytesBlob ("<st\xc1\xa1te>" + threeParameters + "</st\xc1\xa1te>"); }, before },
    BlobRow { "SurrogateInATag",         [] { return bytesBlob ("<state>" + threeParameters + "<\xed\xa0\x80/></state>"); }, before },
    BlobRow { "DuplicateAttribute",      [] { return bytesBlob ("<state><PARAM id=\"enable\" value=\"0\" value=\"1\"/></state>"); }, before },
    BlobRow { "HugeExponent",            [] { return blobOf (stateXml ("state", "1e4294967296", "1.5", "1")); },           { before.master, 1.5f, 1.0f } },
    BlobRow { "DuplicateIdWithNaN",      [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"0.5\"/><PARAM id=\"master\" value=\"nan\"/></state>"); }, before },
    BlobRow { "DuplicateId",             [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"0.5\"/><PARAM id=\"master\" value=\"0.6\"/></state>"); }, before },
    BlobRow { "LengthBeyondTheBytes",    [] { const auto text = header + "<state>" + threeParameters + "</state>"; return rawBlob (text, (uint32_t) text.size() + 1, false); }, before },
    BlobRow { "HugeLength",              [] { return rawBlob ("<state/>", 0x7fffffff); },                                     before },
    BlobRow { "ZeroLength",              [] { return rawBlob ("<state/>", 0); },                                              before },
    BlobRow { "BytesAfterTheText",       [] { auto b = stateWith (""); b.append ("junk", 4); return b; },                     before },
    BlobRow { "ZeroInsideTheText",       [] { return bytesBlob (std::string ("<state/>\0<state>", 16) + threeParameters + "</state>"); }, before },
    BlobRow { "LargerThanAnyState",      [] { return stateWith (std::string (StateBlobReader::maxBlobBytes, ' ')); },       before },
    BlobRow { "InstructionAfterHeader",  [] { return bytesBlob (header + "<?php x?><state>" + threeParameters + "</state>"); }, before },
    BlobRow { "Comment",                 [] { return stateWith ("<!-- x -->"); },                                             before },
    BlobRow { "CData",                   [] { return stateWith ("<![CDATA[x]]>"); },                                          before },
    BlobRow { "Text",                    [] { return stateWith ("x"); },                                                      before },
    BlobRow { "OtherElement",            [] { return stateWith ("<other/>"); },                                               before },
    BlobRow { "UnknownParameter",        [] { return stateWith ("<PARAM id=\"volume\" value=\"1\"/>"); },                   before },
    BlobRow { "ParameterWithoutId",      [] { return stateWith ("<PARAM value=\"1\"/>"); },                                  before },
    BlobRow { "OtherAttribute",          [] { return bytesBlob ("<state><PARAM id=\"master\" value=\"0.25\" extra=\"1\"/></state>"); }, before },
    BlobRow { "AttributeOnTheState",     [] { return bytesBlob ("<state version=\"2\">" + threeParameters + "</state>"); }, before },
    BlobRow { "NotANumber",              [] { return blobOf (stateXml ("state", "half", "1.5", "1")); },                   before },
    BlobRow { "NumberWithUnit",          [] { return blobOf (stateXml ("state", "0.25 dB", "1.5", "1")); },                before },
    BlobRow { "OtherEncoding",           [] { return bytesBlob ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><state>" + threeParameters + "</state>"); }, before },
    BlobRow { "ByteOrderMark",           [] { return bytesBlob ("\xef\xbb\xbf<state>" + threeParameters + "</state>"); },  before },
    BlobRow { "TwoRoots",                [] { return bytesBlob ("<state/><state>" + threeParameters + "</state>"); },         before },
    BlobRow { "Unclosed",                [] { return bytesBlob ("<state>" + threeParameters); },                              before },
    BlobRow { "OtherClosingTag",         [] { return bytesBlob ("<state>" + threeParameters + "</statf>"); },                 before },
    BlobRow { "AttributesRunTogether",   [] { return bytesBlob ("<state><PARAM id=\"master\"value=\"0.25\"/></state>"); }, before }),
    [] (const auto& row) { return std::string (row.param.name); });

// Blobs in every form this plug-in has written, and the spellings XML allows
// for the same thing, still load.
INSTANTIATE_TEST_SUITE_P (Written, StateBlob, ::testing::Values (
    BlobRow { "AsWrittenNow",            [] { return bytesBlob (header + "<state><PARAM id=\"enable\" value=\"1.0\"/><PARAM id=\"master\" value=\"0.300000041723251\"/>"
                                                                           "<PARAM id=\"noise_level\" value=\"0.5\"/></state>"); }, { 0.3f, 0.5f, 1.0f } },
    BlobRow { "WithoutDeclaration",      [] { return bytesBlob ("<state>" + threeParameters + "</state>"); },                 { 0.25f, 2.0f, 1.0f } },
    BlobRow { "ParameterWithoutValue",   [] { return bytesBlob (header + "<state><PARAM id=\"master\" value=\"0.25\"/><PARAM id=\"noise_level\" value=\"2\"/>"
                                                                           "<PARAM id=\"enable\"/></state>"); }, { 0.25f, 2.0f, defaults.enable } },
    BlobRow { "LinesAndIndents",         [] { return bytesBlob ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<state>\r\n  <PARAM id=\"master\" value=\"0.25\"/>\r\n"
                                                                 "  <PARAM id=\"noise_level\" value=\"2\"></PARAM>\r\n  <PARAM id=\"enable\" value=\"0\" />\r\n</state>\r\n"); }, { 0.25f, 2.0f, 0.0f } },
    BlobRow { "SingleQuotes",            [] { return bytesBlob ("<state><PARAM id='master' value='0.25'/></state>"); },       { 0.25f, defaults.noiseLevel, defaults.enable } },
    BlobRow { "Exponent",                [] { return blobOf (stateXml ("state", "2.5e-1", "1E0", "-0")); },                { 0.25f, 1.0f, 0.0f } },
    BlobRow { "WithoutTerminatingZero",  [] { const auto text = "<state>" + threeParameters + "</state>"; return rawBlob (text, (uint32_t) text.size(), false); }, { 0.25f, 2.0f, 1.0f } },
    BlobRow { "ZeroPadding",             [] { auto b = stateWith (""); b.append ("\0\0\0", 3); return b; },                 { 0.25f, 2.0f, 1.0f } }),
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

namespace
{
    /** The PARAM children of a saved blob, id to value text; a PARAM without
        a value maps to "(none)".
    */
    std::map<juce::String, juce::String> savedParameters (ZoliAudioProcessor& processor)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        std::map<juce::String, juce::String> result;

        if (xml != nullptr)
            for (auto* child : xml->getChildIterator())
                result[child->getStringAttribute ("id")] = child->hasAttribute ("value") ? child->getStringAttribute ("value") : "(none)";

        return result;
    }
}

// A fresh instance holds its defaults exactly, not as they come back through
// the skew (0.49999997 for "master"), and saves them as such.
TEST (State, AFreshInstanceHoldsItsDefaultsExactly)
{
    ZoliAudioProcessor processor;

    for (const auto& definition : ParameterTable::all)
        EXPECT_EQ (processor.parameters.getRawParameterValue (definition.id)->load(), definition.defaultValue) << definition.id;

    const auto saved = savedParameters (processor);
    ASSERT_EQ (saved.size(), 3u);
    EXPECT_EQ (saved.at ("master"), "0.5");
    EXPECT_EQ (saved.at ("noise_level"), "0.5");
    EXPECT_EQ (saved.at ("enable"), "1.0");
}

// The next save after a blob that leaves parameters out (or gives one no
// value) carries every parameter with its value.
TEST (State, ASaveAfterAPartialRestoreCarriesEveryValue)
{
    for (const auto* partial : { "<state><PARAM id=\"master\" value=\"0.25\"/></state>",
                                 "<state><PARAM id=\"master\" value=\"0.25\"/><PARAM id=\"enable\"/></state>",
                                 "<state/>" })
    {
        SCOPED_TRACE (partial);
        ZoliAudioProcessor processor;
        setValues (processor, before);
        processor.parameters.copyState();  // the tree catches up with the values

        const auto blob = bytesBlob (partial);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        const auto saved = savedParameters (processor);

        ASSERT_EQ (saved.size(), 3u);
        EXPECT_EQ (saved.at ("master"), juce::String (partial).contains ("0.25") ? "0.25" : "0.5");
        EXPECT_EQ (saved.at ("noise_level"), "0.5");
        EXPECT_EQ (saved.at ("enable"), "1.0");
    }
}

// What one instance saves, another loads to the same bits.
TEST (State, SavedValuesComeBackExactly)
{
    ZoliAudioProcessor source;
    setValues (source, { 0.3f, 1.9f, 0.0f });
    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    ZoliAudioProcessor target;
    target.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto& definition : ParameterTable::all)
        EXPECT_EQ (target.parameters.getRawParameterValue (definition.id)->load(),
                   source.parameters.getRawParameterValue (definition.id)->load()) << definition.id;
}

TEST (State, RestoredValuesAreHeldExactlyAndTellTheHost)
{
    ZoliAudioProcessor processor;
    setValues (processor, before);
    const auto blob = blobOf (stateXml ("state", "0.5", "0.3", "1"));
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    auto& state = processor.parameters;
    EXPECT_EQ (state.getRawParameterValue ("master")->load(), 0.5f);
    EXPECT_EQ (state.getRawParameterValue ("noise_level")->load(), 0.3f);
    EXPECT_EQ (state.getRawParameterValue ("enable")->load(), 1.0f);

    // The host sees the normalised values that go with them.
    auto* master = state.getParameter ("master");
    EXPECT_FLOAT_EQ (master->getValue(), master->convertTo0to1 (0.5f));
}
