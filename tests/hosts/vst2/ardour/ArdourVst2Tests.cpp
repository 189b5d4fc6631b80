// What Ardour 7 made of Zoli's VST 2.4 binary: its scanner's cache entry,
// the headless session's view of the plug-in, the rendered audio, and the
// opcodes it exchanged with Zoli as recorded by the opcode probe. The
// renders come from render-vst2.sh, which CTest runs first.

#include "ProbeRecord.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>

namespace
{
    // Every file these tests read lies under this build-time directory.
    const juce::File renderFolder { ZOLI_VST2_ARDOUR_RENDER_DIR };
    // Each export must be exactly one second long at this rate, 48000 frames.
    constexpr int sessionRate = 48000;

    juce::String fourCharacterCodeAsNumber (const char* code)
    {
        // Packs the four characters big-endian into 32 bits: "Abcd" gives bytes 0x41, 0x62, 0x63,
        // 0x64, so 0x41626364 = 1096967012.
        const auto value = ((std::uint32_t) (unsigned char) code[0] << 24)
                         | ((std::uint32_t) (unsigned char) code[1] << 16)
                         | ((std::uint32_t) (unsigned char) code[2] << 8)
                         |  (std::uint32_t) (unsigned char) code[3];
        // The cast through int32 prints codes whose first byte has its top bit set as negative,
        // e.g. 0x80000000 becomes -2147483648.
        return juce::String ((juce::int64) (std::int32_t) value);
    }

    // Lines "<tag>\t<field>\t<field>..." that the render script printed.
    juce::Array<juce::StringArray> taggedLines (const juce::String& fileName, const juce::String& tag)
    {
        // A missing file loads as an empty string, so the result is an empty array rather than an
        // error.
        juce::StringArray lines;
        lines.addLines (renderFolder.getChildFile (fileName).loadFileAsString());

        juce::Array<juce::StringArray> result;

        for (const auto& line : lines)
        {
            auto fields = juce::StringArray::fromTokens (line, "\t", {});

            // Lines holding only a tag are skipped; the tag is removed, so field 0 is the first
            // value after it.
            if (fields.size() > 1 && fields[0] == tag)
            {
                fields.remove (0);
                result.add (fields);
            }
        }

        return result;
    }

    juce::AudioBuffer<float> readExport (const juce::String& name)
    {
        const auto file = renderFolder.getChildFile (name);
        juce::AudioBuffer<float> audio;

        auto stream = std::make_unique<juce::FileInputStream> (file);

        // A missing export gives an empty buffer, which the caller's channel-count assertion then
        // reports.
        if (! stream->openedOk())
            return audio;

        // The reader owns the stream once handed over, and the true flag has createReaderFor
        // delete it on failure, hence release.
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));

        if (reader == nullptr)
            return audio;

        audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
        return audio;
    }

    double rms (const juce::AudioBuffer<float>& audio, int channel, int start)
    {
        double sum = 0.0;

        for (int i = start; i < audio.getNumSamples(); ++i)
            sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

        // Averages the squares from start to the end; jmax keeps the divisor at least 1, so an
        // empty range gives 0 instead of NaN. With start 24000 of 48000 samples the divisor is
        // 24000.
        return std::sqrt (sum / juce::jmax (1, audio.getNumSamples() - start));
    }
}

//==============================================================================
struct ScanCase
{
    // Name of an attribute on the cache entry's VST2Info element.
    const char* attribute;
    juce::String expected;
};

// Makes gtest name each instance by its attribute instead of dumping the struct's bytes.
void PrintTo (const ScanCase& row, std::ostream* os) { *os << row.attribute; }

class ArdourVst2ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P (ArdourVst2ScanTest, ScannerCacheDescribesZoli)
{
    // parseXML gives null when the cache file is missing or is not XML.
    const auto cache = juce::parseXML (renderFolder.getChildFile ("scan.v2i"));
    ASSERT_NE (cache, nullptr) << "no cache entry from ardour-vst-scanner; see scan.txt";

    const auto* info = cache->getChildByName ("VST2Info");
    ASSERT_NE (info, nullptr);
    // Compared as strings, so counts and flags must match their exact text, e.g. "2".
    EXPECT_EQ (info->getStringAttribute (GetParam().attribute), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Identity, ArdourVst2ScanTest, ::testing::Values (
    ScanCase { "id",                  fourCharacterCodeAsNumber (ZOLI_PLUGIN_CODE) },
    ScanCase { "name",                ZOLI_PRODUCT_NAME },
    ScanCase { "creator",             ZOLI_COMPANY_NAME },
    ScanCase { "category",            "Effect" },
    ScanCase { "n_inputs",            "2" },
    ScanCase { "n_outputs",           "2" },
    ScanCase { "n_midi_inputs",       "0" },
    ScanCase { "n_midi_outputs",      "0" },
    ScanCase { "is_instrument",       "0" },
    ScanCase { "can_process_replace", "1" },
    ScanCase { "has_editor",          "1" }));

//==============================================================================
TEST (ArdourVst2Session, LoadsZoliWithItsThreeParameters)
{
    // One "plugin" line per loaded plug-in, holding name, maker and parameter count; exactly one
    // is required.
    const auto plugins = taggedLines ("render.txt", "plugin");
    ASSERT_EQ (plugins.size(), 1) << "Ardour did not load the plug-in; see render.txt";

    EXPECT_EQ (plugins[0][0], ZOLI_PRODUCT_NAME);
    EXPECT_EQ (plugins[0][1], ZOLI_COMPANY_NAME);
    EXPECT_EQ (plugins[0][2], "3");

    const auto parameters = taggedLines ("render.txt", "parameter");
    const char* expectedNames[] = { "Master", "Noise Level", "Enable" };

    // Asserted before the loop so parameters[i] is in range.
    ASSERT_EQ (parameters.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        // The first field is the parameter's index, so lines must come in the order 0, 1, 2.
        EXPECT_EQ (parameters[i][0], juce::String (i));
        EXPECT_EQ (parameters[i][1], expectedNames[i]);
    }
}

//==============================================================================
enum class Content { silence, signal, noise };

struct ExportCase
{
    const char* file;
    Content content;
    const char* meaning;
};

void PrintTo (const ExportCase& row, std::ostream* os) { *os << row.file << ": " << row.meaning; }

class ArdourVst2ExportTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P (ArdourVst2ExportTest, RenderHoldsWhatZoliShouldAdd)
{
    const auto& row = GetParam();
    const auto audio = readExport (row.file);

    ASSERT_EQ (audio.getNumChannels(), 2) << "no export " << row.file << "; see render.txt";
    // One second at the session rate: 48000 frames per channel.
    ASSERT_EQ (audio.getNumSamples(), sessionRate);

    // Runs before the content checks, since a NaN or infinity would make the peak and RMS
    // comparisons below meaningless.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (channel, i)));

    switch (row.content)
    {
        case Content::silence:
            // The dry track, inverted, cancels the processed one to the last bit.
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_EQ (audio.getMagnitude (channel, 0, audio.getNumSamples()), 0.0f) << "channel " << channel;
            break;

        case Content::signal:
            for (int channel = 0; channel < 2; ++channel)
                EXPECT_GT (rms (audio, channel, 0), 0.01) << "channel " << channel;
            break;

        case Content::noise:
        {
            // Judged after the switch's ramp; the bounds rule out silence and
            // anything the size of the input or larger.
            const int settled = sessionRate / 2;

            for (int channel = 0; channel < 2; ++channel)
            {
                // The bounds 1e-3 and 1.0 RMS are -60 dBFS and 0 dBFS.
                EXPECT_GT (rms (audio, channel, settled), 1.0e-3) << "channel " << channel;
                EXPECT_LT (rms (audio, channel, settled), 1.0) << "channel " << channel;
            }

            // Every channel has its own generator.
            int equal = 0;

            for (int i = settled; i < audio.getNumSamples(); ++i)
                equal += audio.getSample (0, i) == audio.getSample (1, i) ? 1 : 0;

            // With 24000 judged samples the limit is 240, so under 1% may be identical across
            // channels; a shared generator would make nearly all of them equal.
            EXPECT_LT (equal, (audio.getNumSamples() - settled) / 100);
            break;
        }
    }
}

// Paths are relative to the render folder; the null files hold a processed track plus an inverted
// dry one.
INSTANTIATE_TEST_SUITE_P (Renders, ArdourVst2ExportTest, ::testing::Values (
    ExportCase { "render/off-null.wav", Content::silence, "switched off equals the dry signal" },
    ExportCase { "render/off-wet.wav",  Content::signal,  "the dry signal really reached the plug-in" },
    ExportCase { "render/on-null.wav",  Content::noise,   "switched on adds noise" }));

//==============================================================================
// One expectation on the probe's record: some call in the given direction
// under the given opcode matched every field that is set.
struct OpcodeCase
{
    // The constructor sets only the fields every expectation needs; the optional ones stay empty
    // and matches ignores them.
    OpcodeCase (const char* w, const char* l, const char* d, int o)
        : what (w), log (l), direction (d), opcode (o) {}

    const char* what;
    const char* log;
    const char* direction;
    int opcode;
    std::optional<int> index;
    std::optional<std::int64_t> value;
    std::optional<double> opt;
    std::optional<std::int64_t> result, minimumResult;
    std::optional<std::string> text, textPart;

    // Each modifier returns an altered copy, so rows chain from a base case without touching one
    // another.
    OpcodeCase withIndex (int i) const                 { auto c = *this; c.index = i; return c; }
    OpcodeCase withValue (std::int64_t v) const        { auto c = *this; c.value = v; return c; }
    OpcodeCase withOpt (double o) const                { auto c = *this; c.opt = o; return c; }
    OpcodeCase returning (std::int64_t r) const        { auto c = *this; c.result = r; return c; }
    OpcodeCase returningAtLeast (std::int64_t r) const { auto c = *this; c.minimumResult = r; return c; }
    OpcodeCase withText (std::string t) const          { auto c = *this; c.text = std::move (t); return c; }
    OpcodeCase withTextPart (std::string t) const      { auto c = *this; c.textPart = std::move (t); return c; }

    bool matches (const ProbeRecord::Entry& e) const
    {
        // Every set field must hold for the same entry. text needs equality, textPart only
        // containment, and opt compares exactly as a double, so the value parsed from the log must
        // equal the expected number.
        return e.direction == direction && e.opcode == opcode
            && (! index || e.index == *index)
            && (! value || e.value == *value)
            && (! opt || e.opt == *opt)
            && (! result || e.result == *result)
            && (! minimumResult || e.result >= *minimumResult)
            && (! text || e.text == *text)
            && (! textPart || e.text.find (*textPart) != std::string::npos);
    }
};

void PrintTo (const OpcodeCase& row, std::ostream* os) { *os << row.what; }

// The direction strings must equal those the probe writes: "dispatch", "callback" or "ask".
OpcodeCase dispatchIn (const char* log, const char* what, int opcode) { return OpcodeCase (what, log, "dispatch", opcode); }
OpcodeCase callbackIn (const char* log, const char* what, int opcode) { return OpcodeCase (what, log, "callback", opcode); }
OpcodeCase askIn (const char* log, const char* what, int opcode)      { return OpcodeCase (what, log, "ask", opcode); }

std::string nameOpcodeCase (const ::testing::TestParamInfo<OpcodeCase>& row)
{
    // Test names may only hold letters, digits and underscores, so other characters go and spaces
    // become underscores: "name of parameter 0" gives name_of_parameter_0.
    return juce::String (row.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                                        .replaceCharacter (' ', '_').toStdString();
}

constexpr auto scanLog = "probe-scan.log";
constexpr auto sessionLog = "probe-session.log";

class ArdourVst2OpcodeTest : public ::testing::TestWithParam<OpcodeCase> {};

TEST_P (ArdourVst2OpcodeTest, ArdourUsesTheNumberWeDescribe)
{
    const auto& row = GetParam();
    const auto record = ProbeRecord::load (renderFolder.getChildFile (row.log).getFullPathName().toStdString());
    // An empty record means the log is missing or unreadable, reported apart from a mismatch.
    ASSERT_FALSE (record.getEntries().empty()) << "no probe record " << row.log;

    std::ostringstream seen;
    bool found = false;

    for (const auto& entry : record.getEntries())
    {
        // found latches, but the loop goes on so the failure message lists every call under this
        // direction and opcode.
        found = found || row.matches (entry);

        if (entry.direction == row.direction && entry.opcode == row.opcode)
            seen << "\n  index " << entry.index << " value " << entry.value << " opt " << entry.opt
                 << " -> " << entry.result << " \"" << entry.text << '"';
    }

    EXPECT_TRUE (found) << row.direction << " opcode " << row.opcode << " never matched; seen:" << seen.str();
}

// The chunk row only needs effGetChunk to return at least 9, and the effCanDo rows expect -1 for
// the MIDI capabilities.
INSTANTIATE_TEST_SUITE_P (HostToPlugIn, ArdourVst2OpcodeTest, ::testing::Values (
    dispatchIn (sessionLog, "sample rate",             effSetSampleRate).withOpt (sessionRate),
    dispatchIn (sessionLog, "resume",                  effMainsChanged).withValue (1),
    dispatchIn (sessionLog, "suspend",                 effMainsChanged).withValue (0),
    dispatchIn (sessionLog, "name of parameter 0",     effGetParamName).withIndex (0).withText ("Master"),
    dispatchIn (sessionLog, "name of parameter 1",     effGetParamName).withIndex (1).withText ("Noise Level"),
    dispatchIn (sessionLog, "name of parameter 2",     effGetParamName).withIndex (2).withText ("Enable"),
    dispatchIn (sessionLog, "parameter 0 automatable", effCanBeAutomated).withIndex (0).returning (1),
    dispatchIn (sessionLog, "parameter 1 automatable", effCanBeAutomated).withIndex (1).returning (1),
    dispatchIn (sessionLog, "parameter 2 automatable", effCanBeAutomated).withIndex (2).returning (1),
    dispatchIn (sessionLog, "state saved as a chunk",  effGetChunk).returningAtLeast (9),
    dispatchIn (sessionLog, "bypass supported",        effCanDo).withText ("bypass").returning (1),
    dispatchIn (sessionLog, "bypass switched off",     effSetBypass).withValue (0).returning (1),
    dispatchIn (sessionLog, "current program",         effGetProgram).returning (0),
    dispatchIn (scanLog,    "interface version",       effGetVstVersion).returning (kVstVersion),
    dispatchIn (scanLog,    "effect name",             effGetEffectName).withText (ZOLI_PRODUCT_NAME),
    dispatchIn (scanLog,    "vendor",                  effGetVendorString).withText (ZOLI_COMPANY_NAME),
    dispatchIn (scanLog,    "category",                effGetPlugCategory).returning (kPlugCategEffect),
    dispatchIn (scanLog,    "no MIDI input",           effCanDo).withText ("receiveVstEvents").returning (-1),
    dispatchIn (scanLog,    "no MIDI output",          effCanDo).withText ("sendVstEvents").returning (-1)),
    nameOpcodeCase);

// Time info is matched by the text the probe formats, so "sampleRate=48000 tempo=120" must appear
// exactly in that order and form.
INSTANTIATE_TEST_SUITE_P (PlugInToHost, ArdourVst2OpcodeTest, ::testing::Values (
    callbackIn (sessionLog, "version asked by the entry point", audioMasterVersion).returning (kVstVersion),
    callbackIn (sessionLog, "time info while processing",       audioMasterGetTime).withTextPart ("sampleRate=48000 tempo=120"),
    askIn (sessionLog, "version",              audioMasterVersion).returning (kVstVersion),
    askIn (sessionLog, "sample rate",          audioMasterGetSampleRate).returning (sessionRate),
    askIn (sessionLog, "time info",            audioMasterGetTime).withTextPart ("sampleRate=48000 tempo=120"),
    askIn (sessionLog, "product",              audioMasterGetProductString).returning (1).withText ("Ardour"),
    askIn (sessionLog, "vendor",               audioMasterGetVendorString).returning (1).withTextPart ("Linux Audio"),
    askIn (sessionLog, "vendor version",       audioMasterGetVendorVersion).returningAtLeast (1),
    askIn (sessionLog, "window can be sized",  audioMasterCanDo).withText ("sizeWindow").returning (1)),
    nameOpcodeCase);

//==============================================================================
// The block size travels both ways: Ardour announces it with effSetBlockSize
// and answers audioMasterGetBlockSize with it.
TEST (ArdourVst2Opcodes, BlockSizeAgreesInBothDirections)
{
    // Each match overwrites the last, so the final announcement and the final answer are compared.
    const auto record = ProbeRecord::load (renderFolder.getChildFile (sessionLog).getFullPathName().toStdString());

    std::optional<std::int64_t> announced, answered;

    for (const auto& entry : record.getEntries())
    {
        if (entry.direction == "dispatch" && entry.opcode == effSetBlockSize)
            announced = entry.value;

        if (entry.direction == "ask" && entry.opcode == audioMasterGetBlockSize)
            answered = entry.result;
    }

    // Both are asserted present before being dereferenced below.
    ASSERT_TRUE (announced.has_value());
    ASSERT_TRUE (answered.has_value());
    EXPECT_GT (*announced, 0);
    EXPECT_EQ (*announced, *answered);
}

// Every host opens the effect before anything else and closes it last.
class ArdourVst2LifetimeTest : public ::testing::TestWithParam<const char*> {};

TEST_P (ArdourVst2LifetimeTest, OpenComesFirstAndCloseLast)
{
    // inDirection keeps file order, so front and back are the first and last dispatches.
    const auto dispatches = ProbeRecord::load (renderFolder.getChildFile (GetParam()).getFullPathName().toStdString())
                                .inDirection ("dispatch");

    ASSERT_FALSE (dispatches.empty());
    EXPECT_EQ (dispatches.front().opcode, effOpen);
    EXPECT_EQ (dispatches.back().opcode, effClose);
}

// The same ordering rule is checked for the scanner's run and for the session's.
INSTANTIATE_TEST_SUITE_P (ScanAndSession, ArdourVst2LifetimeTest, ::testing::Values (scanLog, sessionLog));
