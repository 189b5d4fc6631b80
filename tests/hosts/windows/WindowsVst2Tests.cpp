// The Windows DLL of this program's architecture, loaded with LoadLibrary
// and driven by the same VST 2.4 test host as the Linux binary: identity,
// noise level, state and the switched-off pass-through.

#include "ExpectedPlugin.h"
#include "RenderCases.h"
#include "RenderChecks.h"
#include "Vst2TestHost.h"
#include "WindowsDlls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    constexpr float sampleRate = 48000.0f;
    constexpr int blockSize = 512;

    // Packs the first character into the top byte, the same order the JUCE host test gets from
    // bigEndianInt, so "abcd" gives 'a' << 24 | 'b' << 16 | 'c' << 8 | 'd'.
    VstInt32 fourCharacterCode (const char* code)
    {
        return (VstInt32) (((std::uint32_t) (unsigned char) code[0] << 24)
                         | ((std::uint32_t) (unsigned char) code[1] << 16)
                         | ((std::uint32_t) (unsigned char) code[2] << 8)
                         |  (std::uint32_t) (unsigned char) code[3]);
    }

    // Throws rather than returning a default, so a misspelt case name fails the test instead of
    // checking against the wrong expectation.
    const RenderCase& renderCase (const std::string& name)
    {
        for (const auto& c : renderCases())
            if (name == c.name)
                return c;

        throw std::invalid_argument ("no render case " + name);
    }

    /** One stereo block at a time through the plug-in: the input goes in
        `in`; the result comes back in `out`, or in `in` when processed in
        place.
    */
    struct StereoBlocks
    {
        std::vector<float> in[2], out[2];

        // Both channel pairs start as blockSize zeros, so a test that never writes in feeds the
        // plug-in silence.
        StereoBlocks() { for (auto* set : { in, out }) for (int c = 0; c < 2; ++c) set[c].assign (blockSize, 0.0f); }

        void process (Vst2TestHost& host, bool inPlace)
        {
            float* inputs[]  = { in[0].data(), in[1].data() };
            float* outputs[] = { out[0].data(), out[1].data() };

            // The outputs are prefilled with 123 so that any sample the plug-in leaves unwritten
            // shows up instead of passing with the previous block's values.
            for (auto& channel : out)
                std::fill (channel.begin(), channel.end(), 123.0f);

            // In place, the outputs array is the inputs array, so the plug-in has to read each
            // input sample before overwriting it.
            host.processReplacing (inputs, inPlace ? inputs : outputs, blockSize);
        }

        const std::vector<float>& result (int channel, bool inPlace) const { return inPlace ? in[channel] : out[channel]; }
    };

    class WindowsVst2Test : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // createEffect's null result carries its reason in getLoadError, which the failure
            // prints.
            ASSERT_NE (host.createEffect(), nullptr) << host.getLoadError();
        }

        // A member, so each test loads its own instance with parameters at their defaults.
        Vst2TestHost host { WindowsDlls::path (WindowsDlls::ownArchitectureName()) };
    };
}

//==============================================================================
struct EntryCase
{
    const char* name;
    bool exported;
};

void PrintTo (const EntryCase& row, std::ostream* os) { *os << row.name; }

class WindowsVst2EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P (WindowsVst2EntryTest, EachExportedNameCreatesAnEffect)
{
    // Built without the fixture, because a name that is not exported has to throw from
    // createEffect and cannot pass through SetUp.
    Vst2TestHost host { WindowsDlls::path (WindowsDlls::ownArchitectureName()) };

    if (! GetParam().exported)
    {
        EXPECT_THROW (host.createEffect (GetParam().name), std::runtime_error);
        return;
    }

    auto* effect = host.createEffect (GetParam().name);
    ASSERT_NE (effect, nullptr) << host.getLoadError();
    EXPECT_EQ (effect->magic, 0x56737450);
    EXPECT_EQ (effect->uniqueID, fourCharacterCode (ZOLI_PLUGIN_CODE));
}

// Only 32-bit hosts look for the older name.
INSTANTIATE_TEST_SUITE_P (EntryPoints, WindowsVst2EntryTest, ::testing::Values (
    EntryCase { "VSTPluginMain", true },
    EntryCase { "main",          sizeof (void*) == 4 }));

//==============================================================================
TEST_F (WindowsVst2Test, ReportsItsIdentity)
{
    const auto& e = *host.getEffect();

    EXPECT_EQ (host.getText (effGetEffectName), expected::name.toStdString());
    EXPECT_EQ (host.getText (effGetProductString), expected::name.toStdString());
    EXPECT_EQ (host.getText (effGetVendorString), expected::manufacturer.toStdString());
    EXPECT_EQ (e.uniqueID, fourCharacterCode (ZOLI_PLUGIN_CODE));
    EXPECT_EQ (e.version, 0x10101);
    EXPECT_EQ (host.dispatch (effGetVendorVersion), 0x10101);
    EXPECT_EQ (e.numParams, 3);
    EXPECT_EQ (e.numInputs, 2);
    EXPECT_EQ (e.numOutputs, 2);

    for (VstInt32 i = 0; i < 3; ++i)
        EXPECT_EQ (host.getText (effGetParamName, i), expected::parameters[(size_t) i].name) << "parameter " << i;
}

TEST_F (WindowsVst2Test, DefaultsOnSilenceGiveTheExpectedNoiseOnEachChannel)
{
    // Half a second for the high-pass to settle, then two seconds measured,
    // as the other hosts' renders are.
    const int warmUpBlocks = (int) (0.5f * sampleRate) / blockSize;
    const int measuredBlocks = (int) (2.0f * sampleRate) / blockSize;

    host.startProcessing (sampleRate, blockSize);

    juce::AudioBuffer<float> dry (2, measuredBlocks * blockSize), wet (2, measuredBlocks * blockSize);
    // The input blocks are never written and stay zero, so the cleared dry buffer is exactly what
    // went in.
    dry.clear();
    StereoBlocks blocks;

    for (int block = 0; block < warmUpBlocks + measuredBlocks; ++block)
    {
        blocks.process (host, false);

        if (block >= warmUpBlocks)
            for (int channel = 0; channel < 2; ++channel)
                wet.copyFrom (channel, (block - warmUpBlocks) * blockSize, blocks.out[channel].data(), blockSize);
    }

    RenderChecks::expectRender (renderCase ("defaults"), dry, wet, sampleRate);
}

TEST_F (WindowsVst2Test, ChunkRestoresAChangedParameterInAFreshInstance)
{
    host.setParameter (1, 0.8f);
    const auto chunk = host.getChunk (0);
    ASSERT_FALSE (chunk.empty());

    Vst2TestHost restored { WindowsDlls::path (WindowsDlls::ownArchitectureName()) };
    ASSERT_NE (restored.createEffect(), nullptr);
    // The fresh instance has to start at the default 0.5, which differs from the 0.8 saved, so the
    // check after setChunk proves that the chunk restored the value.
    ASSERT_NEAR (restored.getParameter (1), 0.5f, 1.0e-6f);

    restored.setChunk (0, chunk);

    EXPECT_NEAR (restored.getParameter (1), 0.8f, 1.0e-6f);
    // The untouched parameters have to come back equal to the source instance's values, whatever
    // those are.
    EXPECT_NEAR (restored.getParameter (0), host.getParameter (0), 1.0e-6f);
    EXPECT_NEAR (restored.getParameter (2), host.getParameter (2), 1.0e-6f);
}

//==============================================================================
class WindowsVst2OffTest : public WindowsVst2Test, public ::testing::WithParamInterface<bool> {};

TEST_P (WindowsVst2OffTest, SwitchedOffPassesInputBitForBitAfterTheRamp)
{
    const bool inPlace = GetParam();
    std::mt19937 random { 20261213 };
    std::uniform_real_distribution<float> uniform { -1.0f, 1.0f };
    std::uniform_int_distribution<int> kind { 0, 9 };

    // Mostly ordinary samples, with denormals of both signs and signed zeros
    // mixed in: flushing them, or a multiplication by one, would show.
    auto nextSample = [&]
    {
        switch (kind (random))
        {
            // kind is drawn again here, so this case gives 1 to 10 times the smallest denormal.
            case 0:  return std::numeric_limits<float>::denorm_min() * (float) (1 + kind (random));
            case 1:  return -std::numeric_limits<float>::min() * 0.5f * uniform (random);
            case 2:  return -0.0f;
            default: return uniform (random);
        }
    };

    host.startProcessing (sampleRate, blockSize);
    StereoBlocks blocks;

    // On for long enough that the noise is fully in, then switched off while
    // running: 0.15 s of cross-fade, then nothing but the input.
    const int rampBlocks = (int) (0.2f * sampleRate) / blockSize + 1;
    const int checkedBlocks = 40;

    // Blocks −19 to −1 run with the switch on, block 0 switches it off, blocks 0 to 18 cover the
    // fade, and blocks 19 to 58 are the 40 checked ones, reported as 0 to 39.
    for (int block = -rampBlocks; block < rampBlocks + checkedBlocks; ++block)
    {
        if (block == 0)
            host.setParameter (2, 0.0f);

        std::vector<float> sent[2];

        for (int channel = 0; channel < 2; ++channel)
        {
            for (auto& sample : blocks.in[channel])
                sample = nextSample();

            // A copy is kept because processing in place overwrites blocks.in.
            sent[channel] = blocks.in[channel];
        }

        blocks.process (host, inPlace);

        if (block < rampBlocks)
            continue;

        // memcmp compares bits, so a flushed denormal or a −0.0 turned into +0.0 fails where a
        // float comparison would pass.
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (std::memcmp (blocks.result (channel, inPlace).data(), sent[channel].data(), blockSize * sizeof (float)), 0)
                << "channel " << channel << " of block " << block - rampBlocks << " after the ramp";
    }
}

INSTANTIATE_TEST_SUITE_P (Buffers, WindowsVst2OffTest, ::testing::Values (false, true),
                          [] (const auto& info) { return std::string (info.param ? "InPlace" : "SeparateBuffers"); });
