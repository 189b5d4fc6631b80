// Zoli's VST 2.4 binary as JUCE's own VST host sees it. The host side of
// JUCE reads the same interface description as the plug-in, through code
// written independently of the wrapper, so the two meet only at the binary.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // Both the load and the process test use this rate and block length; the test buffers are
    // sized from blockSize, so prepareToPlay and processBlock agree on it.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // The outcome of one load: the descriptions scanned from the binary, the instance built from
    // them, and JUCE's error text if building failed.
    struct LoadedZoli
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
    };

    LoadedZoli loadZoli()
    {
        LoadedZoli loaded;
        juce::VSTPluginFormat format;
        format.findAllTypesForFile (loaded.descriptions, ZOLI_VST2_BINARY);

        // An instance is built only when the scan finds exactly one description; otherwise
        // instance stays null and SetUp fails, showing the count or the error.
        if (loaded.descriptions.size() == 1)
            loaded.instance = format.createInstanceFromDescription (*loaded.descriptions[0], sampleRate, blockSize,
                                                                    loaded.error);
        return loaded;
    }

    class JuceVst2HostTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // An ASSERT in SetUp stops the test before its body runs, so the bodies can
            // dereference descriptions[0] and instance without checking.
            ASSERT_EQ (zoli.descriptions.size(), 1) << "JUCE found no VST 2.4 plug-in in " << ZOLI_VST2_BINARY;
            ASSERT_NE (zoli.instance, nullptr) << zoli.error;
        }

        // There is no bounds check: index has to stay below the instance's parameter count, which
        // is three here.
        juce::AudioProcessorParameter& parameter (int index)
        {
            return *zoli.instance->getParameters()[index];
        }

        // This is initialised when gtest constructs the fixture, before SetUp runs, so each test
        // gets a freshly loaded instance with default parameters.
        LoadedZoli zoli = loadZoli();
    };
}

TEST_F (JuceVst2HostTest, DescriptionCarriesTheIdentity)
{
    const auto& d = *zoli.descriptions[0];

    EXPECT_EQ (d.pluginFormatName, "VST");
    // JUCE names a Linux VST after its file and keeps the effect name apart.
    EXPECT_EQ (d.descriptiveName, ZOLI_PRODUCT_NAME);
    EXPECT_EQ (d.manufacturerName, ZOLI_COMPANY_NAME);
    EXPECT_EQ (d.category, "Effect");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
    // The vendor version 0x10101, as JUCE's host spells it ("1.1.1.0").
    EXPECT_TRUE (d.version.startsWith (ZOLI_VERSION)) << d.version;
    // bigEndianInt reads the four code characters most significant first, so a code "abcd" packs
    // as 'a' << 24 | 'b' << 16 | 'c' << 8 | 'd'.
    EXPECT_EQ (d.uniqueId, (int) juce::ByteOrder::bigEndianInt (ZOLI_PLUGIN_CODE));
}

TEST_F (JuceVst2HostTest, ParametersKeepTheirNamesAndDefaults)
{
    const auto& parameters = zoli.instance->getParameters();
    ASSERT_EQ (parameters.size(), 3);

    const char* names[] = { "Master", "Noise Level", "Enable" };
    const float defaults[] = { 0.70710677f, 0.5f, 1.0f };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (parameter (i).getName (64), names[i]);
        // getValue is normalised to the range 0 to 1, so the defaults are compared in that range.
        EXPECT_NEAR (parameter (i).getValue(), defaults[i], 1.0e-6f) << names[i];
    }
}

TEST_F (JuceVst2HostTest, StateRoundTripRestoresTheParameters)
{
    // None of these values is 0.5, so the overwrite below changes every parameter, and only a
    // working restore brings them back.
    const float saved[] = { 0.1f, 0.8f, 0.0f };

    for (int i = 0; i < 3; ++i)
        parameter (i).setValue (saved[i]);

    juce::MemoryBlock state;
    zoli.instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    for (int i = 0; i < 3; ++i)
        parameter (i).setValue (0.5f);

    zoli.instance->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (parameter (i).getValue(), saved[i], 1.0e-6f) << "parameter " << i;
}

struct SwitchCase
{
    const char* name;
    float enable;
    bool expectDry;
};

// gtest prints this in test names and failure messages instead of a dump of the row's bytes.
void PrintTo (const SwitchCase& row, std::ostream* os) { *os << row.name; }

class JuceVst2ProcessTest : public JuceVst2HostTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P (JuceVst2ProcessTest, SwitchDecidesBetweenDryAndNoise)
{
    auto& plugin = *zoli.instance;
    // This is set before prepareToPlay; the first 20 blocks (10240 samples, about 0.21 s at 48
    // kHz) are left out of residual, so any fade into this state passes unmeasured.
    parameter (2).setValue (GetParam().enable);
    plugin.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double residual = 0.0;

    for (int block = 0; block < 40; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.25f * std::sin (0.02f * (float) (block * blockSize + i)));

        // processBlock overwrites buffer, so the input is copied first to compare the output
        // against.
        const juce::AudioBuffer<float> dry (buffer);
        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

                if (block >= 20)
                    residual = std::max (residual, (double) std::abs (buffer.getSample (channel, i) - dry.getSample (channel, i)));
            }
    }

    plugin.releaseResources();

    // Off has to match the input exactly in every measured sample of both channels, while on has
    // to move at least one sample by more than 1e-3.
    if (GetParam().expectDry)
        EXPECT_EQ (residual, 0.0);
    else
        EXPECT_GT (residual, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Switch, JuceVst2ProcessTest, ::testing::Values (
    SwitchCase { "off", 0.0f, true },
    SwitchCase { "on",  1.0f, false }));
