// Zoli's VST 2.4 binary, loaded with dlopen and driven through its entry
// point and effect record the way a host drives it.

#include "Vst2TestHost.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // Four characters as one big-endian number, as the unique ID carries them.
    VstInt32 fourCharacterCode (const char* code)
    {
        // Each character goes through unsigned char first, so a byte above 0x7F is not
        // sign-extended into the higher bytes. For example, "abcd" gives 0x61626364, with 'a' in
        // the top byte.
        return (VstInt32) (((std::uint32_t) (unsigned char) code[0] << 24)
                         | ((std::uint32_t) (unsigned char) code[1] << 16)
                         | ((std::uint32_t) (unsigned char) code[2] << 8)
                         |  (std::uint32_t) (unsigned char) code[3]);
    }

    // "1.1.1" -> 0x10101. JUCE reports such a code unchanged for majors 1 to
    // 100, both in the record and as the vendor version.
    VstInt32 versionCode (const char* version)
    {
        // Reads the number, the separator, the number, the separator and the number in that order;
        // the separators go into dot and are not checked. Fields absent from the text stay 0, so
        // "2" gives 0x20000.
        std::istringstream text (version);
        int major = 0, minor = 0, bugfix = 0;
        char dot = 0;
        text >> major >> dot >> minor >> dot >> bugfix;
        return (major << 16) | (minor << 8) | bugfix;
    }

    // Every test gets a fresh host loaded from the built binary. SetUp stops the test at once,
    // printing the host's load error, when no effect record comes back, so the tests never touch a
    // null effect.
    class Vst2PluginTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_NE (host.createEffect(), nullptr) << host.getLoadError();
        }

        // A member, so it is built before SetUp runs and is destroyed after each test.
        Vst2TestHost host { ZOLI_VST2_BINARY };
    };
}

//==============================================================================
struct EntryCase
{
    // The exported symbol the host looks up to create the effect.
    const char* entryName;
    // Whether the test host answers the version query; the rows show that only a host which
    // answers may get an effect.
    bool hostAnswersVersion;
    bool expectEffect;
};

void PrintTo (const EntryCase& row, std::ostream* os)
{
    *os << row.entryName << (row.hostAnswersVersion ? ", 2.4 host" : ", host without a version");
}

class Vst2EntryTest : public ::testing::TestWithParam<EntryCase> {};

// Builds its own host instead of using the fixture, because the fixture always creates the effect
// through the default entry point with a versioned host.
TEST_P (Vst2EntryTest, CreatesAnEffectOnlyForA2xHost)
{
    const auto& row = GetParam();
    Vst2TestHost host { ZOLI_VST2_BINARY };

    auto* effect = host.createEffect (row.entryName, row.hostAnswersVersion);

    // Presence must match the row exactly; the record's contents are checked only when one exists.
    ASSERT_EQ (effect != nullptr, row.expectEffect);

    if (effect != nullptr)
    {
        EXPECT_EQ (effect->magic, 0x56737450);
        EXPECT_NE (effect->object, nullptr);
    }

    // The version query is the first thing the entry asks, before any record exists.
    const auto calls = host.getHostCalls();
    // Checked in the row without an effect as well, because the entry still has to ask for the
    // version before refusing.
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.front().opcode, audioMasterVersion);
}

INSTANTIATE_TEST_SUITE_P (EntryPoints, Vst2EntryTest, ::testing::Values (
    EntryCase { "VSTPluginMain", true,  true },
    EntryCase { "main",          true,  true },   // the older name some Linux hosts still look for
    EntryCase { "VSTPluginMain", false, false }));

//==============================================================================
TEST_F (Vst2PluginTest, RecordCarriesTheIdentity)
{
    // Taken by reference after SetUp has ensured the effect is not null.
    const auto& e = *host.getEffect();

    EXPECT_EQ (e.magic, 0x56737450);
    // The unique ID and version are compared with values worked out from the same build macros as
    // the plug-in.
    EXPECT_EQ (e.uniqueID, fourCharacterCode (ZOLI_PLUGIN_CODE));
    EXPECT_EQ (e.version, versionCode (ZOLI_VERSION));
    EXPECT_EQ (host.dispatch (effGetVendorVersion), versionCode (ZOLI_VERSION));
    // Pins the literal code, so this line fails unless ZOLI_VERSION reads as 1.1.1.
    EXPECT_EQ (e.version, 0x10101);

    // Three parameters, indexed 0 to 2, and two channels each way, the counts the parameter, chunk
    // and pin tests below rely on.
    EXPECT_EQ (e.numParams, 3);
    EXPECT_EQ (e.numInputs, 2);
    EXPECT_EQ (e.numOutputs, 2);
    EXPECT_EQ (e.numPrograms, 1);
    EXPECT_EQ (e.initialDelay, 0);

    EXPECT_NE (e.dispatcher, nullptr);
    EXPECT_NE (e.setParameter, nullptr);
    EXPECT_NE (e.getParameter, nullptr);
    EXPECT_NE (e.processReplacing, nullptr);
}

struct FlagCase
{
    const char* name;
    VstInt32 flag;
    bool expectSet;
};

void PrintTo (const FlagCase& row, std::ostream* os) { *os << row.name; }

class Vst2FlagTest : public Vst2PluginTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P (Vst2FlagTest, FlagMatchesThePlugIn)
{
    // Masks the one bit the row names; other bits in flags do not affect the row.
    EXPECT_EQ ((host.getEffect()->flags & GetParam().flag) != 0, GetParam().expectSet) << GetParam().name;
}

// Chunk state being set is what lets the chunk tests below use the chunk opcodes.
INSTANTIATE_TEST_SUITE_P (Flags, Vst2FlagTest, ::testing::Values (
    FlagCase { "has editor",               effFlagsHasEditor,          true },
    FlagCase { "can replacing",            effFlagsCanReplacing,       true },
    FlagCase { "state as chunks",          effFlagsProgramChunks,      true },
    FlagCase { "silent in stop (no tail)", effFlagsNoSoundInStop,      true },
    FlagCase { "not a synth",              effFlagsIsSynth,            false },
    FlagCase { "single precision only",    effFlagsCanDoubleReplacing, false }));

//==============================================================================
struct TextCase
{
    VstInt32 opcode;
    VstInt32 index;
    const char* expected;
};

void PrintTo (const TextCase& row, std::ostream* os)
{
    *os << "opcode " << row.opcode << " index " << row.index << ": \"" << row.expected << '"';
}

class Vst2TextTest : public Vst2PluginTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P (Vst2TextTest, AnswersWithTheExpectedText)
{
    // The row's index selects the parameter or program whose name is asked for.
    EXPECT_EQ (host.getText (GetParam().opcode, GetParam().index), GetParam().expected);
}

// Labels are expected to equal the names. The only program, since numPrograms is 1, has an empty
// name.
INSTANTIATE_TEST_SUITE_P (Names, Vst2TextTest, ::testing::Values (
    TextCase { effGetEffectName,    0, ZOLI_PRODUCT_NAME },
    TextCase { effGetProductString, 0, ZOLI_PRODUCT_NAME },
    TextCase { effGetVendorString,  0, ZOLI_COMPANY_NAME },
    TextCase { effGetParamName,     0, "Master" },
    TextCase { effGetParamName,     1, "Noise Level" },
    TextCase { effGetParamName,     2, "Enable" },
    TextCase { effGetParamLabel,    0, "Master" },
    TextCase { effGetParamLabel,    1, "Noise Level" },
    TextCase { effGetParamLabel,    2, "Enable" },
    TextCase { effGetProgramName,   0, "" }));

struct NumberCase
{
    const char* name;
    VstInt32 opcode;
    VstIntPtr expected;
};

void PrintTo (const NumberCase& row, std::ostream* os) { *os << row.name; }

class Vst2NumberTest : public Vst2PluginTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P (Vst2NumberTest, AnswersWithTheExpectedNumber)
{
    // Only the opcode is given, so each query must answer without an index or a pointer.
    EXPECT_EQ (host.dispatch (GetParam().opcode), GetParam().expected) << GetParam().name;
}

// A tail of 0 agrees with the silent-in-stop flag above, and zero MIDI channels agrees with the -1
// answers for events below.
INSTANTIATE_TEST_SUITE_P (Queries, Vst2NumberTest, ::testing::Values (
    NumberCase { "category",            effGetPlugCategory,          kPlugCategEffect },
    NumberCase { "interface version",   effGetVstVersion,            kVstVersion },
    NumberCase { "tail",                effGetTailSize,              0 },
    NumberCase { "current program",     effGetProgram,               0 },
    NumberCase { "MIDI input channels", effGetNumMidiInputChannels,  0 },
    NumberCase { "MIDI output channels",effGetNumMidiOutputChannels, 0 }));

struct CanDoCase
{
    const char* feature;
    VstIntPtr expected;    // 1 yes, -1 no, 0 don't know
};

void PrintTo (const CanDoCase& row, std::ostream* os) { *os << row.feature; }

class Vst2CanDoTest : public Vst2PluginTest, public ::testing::WithParamInterface<CanDoCase> {};

TEST_P (Vst2CanDoTest, AnswersTheFeatureQuery)
{
    // The feature string travels through the pointer argument, which takes a non-const pointer.
    EXPECT_EQ (host.dispatch (effCanDo, 0, 0, const_cast<char*> (GetParam().feature)), GetParam().expected);
}

// A feature the plug-in has never heard of must get 0, "don't know", and not a refusal.
INSTANTIATE_TEST_SUITE_P (Features, Vst2CanDoTest, ::testing::Values (
    CanDoCase { "receiveVstEvents",     -1 },
    CanDoCase { "receiveVstMidiEvent",  -1 },
    CanDoCase { "sendVstEvents",        -1 },
    CanDoCase { "sendVstMidiEvent",     -1 },
    CanDoCase { "receiveVstTimeInfo",    1 },
    CanDoCase { "bypass",                1 },
    CanDoCase { "somethingUnheardOf",    0 }));

//==============================================================================
struct ParameterCase
{
    VstInt32 index;
    float defaultValue;     // normalised, as the host sees it
};

void PrintTo (const ParameterCase& row, std::ostream* os) { *os << "parameter " << row.index; }

class Vst2ParameterTest : public Vst2PluginTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P (Vst2ParameterTest, StartsAtItsDefaultAndTakesHostValues)
{
    const auto& row = GetParam();

    // Defaults are compared after the skew. A value v on [lo, hi] with skew s shows as ((v − lo) /
    // (hi − lo))^s, so master 0.5 gives 0.5^0.5 = 0.70710677 and noise level 0.5 on 0..2 gives
    // 0.25^0.5 = 0.5.
    EXPECT_NEAR (host.getParameter (row.index), row.defaultValue, 1.0e-6f);
    EXPECT_EQ (host.dispatch (effCanBeAutomated, row.index), 1);

    // The host's value must come back unchanged within 1e-6, for the on/off parameter as well.
    host.setParameter (row.index, 0.25f);
    EXPECT_NEAR (host.getParameter (row.index), 0.25f, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Parameters, Vst2ParameterTest, ::testing::Values (
    ParameterCase { 0, 0.70710677f },   // master 0.5 on 0..1 with skew 0.5
    ParameterCase { 1, 0.5f },          // noise level 0.5 on 0..2 with skew 0.5
    ParameterCase { 2, 1.0f }));        // enable on

//==============================================================================
class Vst2ChunkTest : public Vst2PluginTest, public ::testing::WithParamInterface<VstInt32> {};

TEST_P (Vst2ChunkTest, SetChunkRestoresWhatGetChunkSaved)
{
    // The chunk opcodes' index selects the bank (0) or the current program (1); both must
    // round-trip.
    const VstInt32 chunkIndex = GetParam();
    // Each saved value differs from the 0.6 written later, so a restore that does nothing is
    // caught.
    const float saved[] = { 0.2f, 0.9f, 0.0f };

    for (VstInt32 i = 0; i < 3; ++i)
        host.setParameter (i, saved[i]);

    const auto chunk = host.getChunk (chunkIndex);

    // JUCE's binary XML container: magic 0x21324356, little-endian.
    ASSERT_GT (chunk.size(), 8u);
    EXPECT_EQ (std::memcmp (chunk.data(), "VC2!", 4), 0);

    for (VstInt32 i = 0; i < 3; ++i)
        host.setParameter (i, 0.6f);

    // The same bytes go back with the same index they were saved under.
    host.setChunk (chunkIndex, chunk);

    for (VstInt32 i = 0; i < 3; ++i)
        EXPECT_NEAR (host.getParameter (i), saved[i], 1.0e-6f) << "parameter " << i;
}

INSTANTIATE_TEST_SUITE_P (WholeStateAndProgram, Vst2ChunkTest, ::testing::Values (0, 1));

//==============================================================================
struct PinCase
{
    VstInt32 opcode;
    VstInt32 index;
    bool exists;
    const char* label;
    VstInt32 flags;
};

void PrintTo (const PinCase& row, std::ostream* os)
{
    *os << (row.opcode == effGetInputProperties ? "input " : "output ") << row.index;
}

class Vst2PinTest : public Vst2PluginTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P (Vst2PinTest, DescribesEachChannelOfTheStereoPair)
{
    const auto& row = GetParam();
    VstPinProperties pin;
    // A non-zero fill, so fields the plug-in leaves unwritten do not happen to equal the expected
    // ones, and an unwritten label is not an empty string.
    std::memset (&pin, 0x55, sizeof (pin));

    // A non-zero answer means the pin exists; index 2, past the stereo pair, must be refused.
    ASSERT_EQ (host.dispatch (row.opcode, row.index, 0, &pin) != 0, row.exists);

    if (! row.exists)
        return;

    EXPECT_STREQ (pin.label, row.label);
    EXPECT_EQ (pin.flags, row.flags);
    EXPECT_EQ (pin.arrangementType, kSpeakerArrStereo);
}

// Only the first channel of each pair carries the stereo flag; both carry active and speaker.
INSTANTIATE_TEST_SUITE_P (Pins, Vst2PinTest, ::testing::Values (
    PinCase { effGetInputProperties,  0, true,  "Input 0",  kVstPinIsActive | kVstPinUseSpeaker | kVstPinIsStereo },
    PinCase { effGetInputProperties,  1, true,  "Input 1",  kVstPinIsActive | kVstPinUseSpeaker },
    PinCase { effGetInputProperties,  2, false, nullptr,    0 },
    PinCase { effGetOutputProperties, 0, true,  "Output 0", kVstPinIsActive | kVstPinUseSpeaker | kVstPinIsStereo },
    PinCase { effGetOutputProperties, 1, true,  "Output 1", kVstPinIsActive | kVstPinUseSpeaker },
    PinCase { effGetOutputProperties, 2, false, nullptr,    0 }));

TEST_F (Vst2PluginTest, SpeakerArrangementIsStereoInAndOut)
{
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;

    // The two out-pointers are passed by address, one through the value argument and one through
    // the pointer argument, and the plug-in writes its own arrangements into them.
    ASSERT_EQ (host.dispatch (effGetSpeakerArrangement, 0, (VstIntPtr) &in, &out), 1);
    ASSERT_NE (in, nullptr);
    ASSERT_NE (out, nullptr);

    for (auto* arrangement : { in, out })
    {
        EXPECT_EQ (arrangement->type, kSpeakerArrStereo);
        // An ASSERT, because the two speaker reads below need two channels.
        ASSERT_EQ (arrangement->numChannels, 2);
        EXPECT_EQ (arrangement->speakers[0].type, kSpeakerL);
        EXPECT_EQ (arrangement->speakers[1].type, kSpeakerR);
    }
}

//==============================================================================
struct ProcessCase
{
    const char* name;
    float enable;           // normalised value of "enable"
    bool hostBypass;        // effSetBypass
    bool inPlace;           // the host passes the same buffers in and out
    bool expectDry;         // output equals input, sample for sample
};

void PrintTo (const ProcessCase& row, std::ostream* os) { *os << row.name; }

class Vst2ProcessTest : public Vst2PluginTest, public ::testing::WithParamInterface<ProcessCase>
{
protected:
    static constexpr int blockSize = 512;
    static constexpr int numBlocks = 40;    // about 0.43 s at 48 kHz: past every ramp
};

TEST_P (Vst2ProcessTest, ProcessesBlocks)
{
    const auto& row = GetParam();

    // Parameter 2 is "enable", set before processing starts.
    host.setParameter (2, row.enable);

    // Answering 1 confirms that the bypass is taken, matching the "bypass" feature answered with 1
    // above.
    if (row.hostBypass)
        EXPECT_EQ (host.dispatch (effSetBypass, 0, 1), 1);

    host.startProcessing (48000.0f, blockSize);

    std::vector<float> in[2], out[2];
    double noiseEnergy = 0.0;
    int noiseSamples = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        std::vector<float> dry[2];

        for (int channel = 0; channel < 2; ++channel)
        {
            dry[channel].resize (blockSize);

            // A dry signal for the pass-through cases, silence otherwise, so
            // that whatever comes out of a silent input is the noise.
            for (int i = 0; i < blockSize; ++i)
                dry[channel][(size_t) i] = row.expectDry ? 0.5f * std::sin (0.01f * (float) (block * blockSize + i) + (float) channel)
                                                        : 0.0f;

            in[channel] = dry[channel];
            // Prefilled with 123, so a plug-in that leaves the output untouched fails the dry
            // comparison, and in the noise cases it gives an rms of 123, above the limit of 1.
            out[channel].assign (blockSize, 123.0f);
        }

        float* inputs[]  = { in[0].data(), in[1].data() };
        float* outputs[] = { out[0].data(), out[1].data() };
        // In place, the same pointer array serves as input and output, so the result is read back
        // from in.
        host.processReplacing (inputs, row.inPlace ? inputs : outputs, blockSize);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& result = row.inPlace ? in[channel] : out[channel];

            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = result[(size_t) i];
                ASSERT_TRUE (std::isfinite (sample)) << "block " << block << " sample " << i;

                if (row.expectDry)
                {
                    // Exact equality, because pass-through must be sample-exact and not merely
                    // close.
                    ASSERT_EQ (sample, dry[channel][(size_t) i]) << "block " << block << " sample " << i;
                }
                else if (block >= numBlocks / 2)
                {
                    // Only the second half, blocks 20 to 39, is measured, once ramps have settled.
                    noiseEnergy += (double) sample * sample;
                    ++noiseSamples;
                }
            }
        }
    }

    if (! row.expectDry)
    {
        // 20 blocks × 512 samples × 2 channels = 20480 samples; their rms must show noise, yet
        // stay far below full scale.
        const double rms = std::sqrt (noiseEnergy / noiseSamples);
        EXPECT_GT (rms, 1.0e-4) << "no noise came out";
        EXPECT_LT (rms, 1.0) << "far more than noise came out";
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, Vst2ProcessTest, ::testing::Values (
    ProcessCase { "switched off",         0.0f, false, false, true },
    ProcessCase { "switched off in place",0.0f, false, true,  true },
    ProcessCase { "host bypass",          1.0f, true,  false, true },
    ProcessCase { "switched on",          1.0f, false, false, false },
    ProcessCase { "switched on in place", 1.0f, false, true,  false }),
    [] (const auto& info)
    {
        // gtest names allow only letters, digits and '_', so "switched off in place" becomes
        // "switched_off_in_place".
        std::string name = info.param.name;

        for (auto& c : name)
            if (! std::isalnum ((unsigned char) c))
                c = '_';

        return name;
    });

//==============================================================================
// A host that sends values that are no numbers, by each of the interface's
// ways: the parameters keep their values, the sound stays finite and the
// next chunk holds only numbers.
struct NonFiniteCase
{
    const char* name;
    // Sends a bad value for parameter index by one route of the interface.
    void (*send) (Vst2TestHost&, VstInt32 index);
};

void PrintTo (const NonFiniteCase& row, std::ostream* os) { *os << row.name; }

class Vst2NonFiniteTest : public Vst2PluginTest, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P (Vst2NonFiniteTest, LeavesTheParametersAndTheSoundAlone)
{
    const float values[] = { 0.6f, 0.8f, 1.0f };

    // Set first, so each parameter's value can be checked exactly after the bad send.
    for (VstInt32 i = 0; i < 3; ++i)
        host.setParameter (i, values[i]);

    for (VstInt32 i = 0; i < 3; ++i)
    {
        GetParam().send (host, i);
        // Exact equality: any change, even toward a default, fails.
        EXPECT_EQ (host.getParameter (i), values[i]) << "parameter " << i;
    }

    constexpr int blockSize = 512;
    host.startProcessing (48000.0f, blockSize);
    std::vector<float> in[2], out[2];
    double energy = 0.0;

    // Twenty blocks of silent input, so any output energy is noise, proving the noise still runs
    // after the bad values.
    for (int block = 0; block < 20; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            in[channel].assign (blockSize, 0.0f);
            out[channel].assign (blockSize, 0.0f);
        }

        float* inputs[] = { in[0].data(), in[1].data() };
        float* outputs[] = { out[0].data(), out[1].data() };
        host.processReplacing (inputs, outputs, blockSize);

        for (int channel = 0; channel < 2; ++channel)
            for (float sample : out[channel])
            {
                ASSERT_TRUE (std::isfinite (sample)) << "block " << block;
                energy += (double) sample * sample;
            }
    }

    EXPECT_GT (energy, 0.0) << "the noise stopped";

    const auto chunk = host.getChunk (0);
    const std::string text (chunk.begin(), chunk.end());
    // The chunk's body is XML text, so a non-finite value written into it would appear as one of
    // these spellings.
    EXPECT_EQ (text.find ("nan"), std::string::npos) << text;
    EXPECT_EQ (text.find ("inf"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P (NonFinite, Vst2NonFiniteTest, ::testing::Values (
    NonFiniteCase { "SetParameterNaN",      [] (Vst2TestHost& h, VstInt32 i) { h.setParameter (i, std::numeric_limits<float>::quiet_NaN()); } },
    NonFiniteCase { "SetParameterInfinity", [] (Vst2TestHost& h, VstInt32 i) { h.setParameter (i, std::numeric_limits<float>::infinity()); } },
    NonFiniteCase { "StringNan",            [] (Vst2TestHost& h, VstInt32 i) { char text[] = "nan"; h.dispatch (effString2Parameter, i, 0, text); } },
    NonFiniteCase { "StringHugeExponent",   [] (Vst2TestHost& h, VstInt32 i) { char text[] = "1e4294967296"; h.dispatch (effString2Parameter, i, 0, text); } },
    NonFiniteCase { "ChunkWithNaN",         [] (Vst2TestHost& h, VstInt32 i)
                                            {
                                                // The plug-in's own chunk with this one value made "nan".
                                                static const char* const ids[] = { "master", "noise_level", "enable" };
                                                const auto saved = h.getChunk (0);
                                                // Drops the 8-byte header and the trailing zero
                                                // byte, leaving only the XML text.
                                                std::string xml (saved.begin() + 8, saved.end() - 1);
                                                const auto key = std::string ("id=\"") + ids[i] + "\" value=\"";
                                                const auto start = xml.find (key);
                                                ASSERT_NE (start, std::string::npos) << xml;
                                                const auto first = start + key.size();
                                                // Replaces the text between the opening quote and
                                                // the next quote, so value="0.6" becomes
                                                // value="nan".
                                                xml.replace (first, xml.find ('"', first) - first, "nan");
                                                // The size is little-endian with only the lowest
                                                // byte filled, which holds while the XML is shorter
                                                // than 256 bytes. It counts the text but not the
                                                // zero appended after it.
                                                std::vector<char> chunk { 'V', 'C', '2', '!', (char) xml.size(), 0, 0, 0 };
                                                chunk.insert (chunk.end(), xml.begin(), xml.end());
                                                chunk.push_back (0);
                                                h.setChunk (0, chunk);
                                            } },
    NonFiniteCase { "ChunkDuplicateIdNaN",  [] (Vst2TestHost& h, VstInt32)
                                            {
                                                // The check after each send expects master still at
                                                // 0.6, so the valid 0.5 in the first entry must not
                                                // be applied either.
                                                const std::string xml = "<state><PARAM id=\"master\" value=\"0.5\"/><PARAM id=\"master\" value=\"nan\"/></state>";
                                                std::vector<char> chunk { 'V', 'C', '2', '!', (char) xml.size(), 0, 0, 0 };
                                                chunk.insert (chunk.end(), xml.begin(), xml.end());
                                                chunk.push_back (0);
                                                // The index is ignored, so the same chunk is sent
                                                // once for each parameter.
                                                h.setChunk (0, chunk);
                                            } }),
    [] (const auto& info) { return std::string (info.param.name); });
