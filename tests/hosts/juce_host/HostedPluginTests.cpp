// Zoli's VST3 and LV2 bundles as JUCE's own plug-in host sees them: identity,
// parameters, audio and a state round trip through a fresh instance. Nothing
// of the plug-in's code is linked in; only the built binaries are loaded.

#include "HostedFormat.h"
#include "PluginBundles.h"
#include "RenderCases.h"
#include "RenderChecks.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace
{
    // Ramps (at most 0.15 s) and the filter's start-up lie well before the
    // part that is measured.
    constexpr int leadInSamples = (int) TestSignal::sampleRate / 2;
    constexpr int measuredSamples = (int) TestSignal::sampleRate * 2;

    void setReal (HostedPlugin& plugin, const HostedFormat& format, const char* id, double realValue)
    {
        const auto& expectedParameter = expected::parameter (id);
        auto* parameter = plugin.parameter (expectedParameter.name);
        ASSERT_NE (parameter, nullptr) << expectedParameter.name;
        parameter->setValueNotifyingHost ((float) expected::toHost (expectedParameter, realValue, format.units));
    }

    void apply (HostedPlugin& plugin, const HostedFormat& format, const RenderCase& settings)
    {
        if (settings.master)     setReal (plugin, format, "master", *settings.master);
        if (settings.noiseLevel) setReal (plugin, format, "noise_level", *settings.noiseLevel);
        if (settings.enable)     setReal (plugin, format, "enable", *settings.enable);
    }

    juce::AudioBuffer<float> drySignal()
    {
        juce::AudioBuffer<float> dry (2, measuredSamples);
        TestSignal::fill (dry, leadInSamples);
        return dry;
    }

    class HostedPluginTest : public ::testing::TestWithParam<HostedFormat>
    {
    protected:
        void SetUp() override
        {
            plugin = HostedPlugin::load (GetParam());
            ASSERT_NE (plugin.instance, nullptr) << plugin.error.toStdString();
        }

        HostedPlugin plugin;
    };

    TEST_P (HostedPluginTest, ReportsZolisIdentity)
    {
        const auto& description = plugin.description;
        auto& instance = *plugin.instance;

        EXPECT_EQ (description.name, expected::name);
        EXPECT_EQ (description.manufacturerName, expected::manufacturer);
        if (GetParam().reportsVersion)
            EXPECT_EQ (description.version, expected::version);
        EXPECT_EQ (description.pluginFormatName, GetParam().name);
        EXPECT_FALSE (description.isInstrument);

        // What a host lists before it loads anything: the channels of the
        // buses that are on by default. A plug-in whose buses start switched
        // off shows none, and a host that takes it at its word plays silence.
        EXPECT_EQ (description.numInputChannels, 2) << "stereo input on by default";
        EXPECT_EQ (description.numOutputChannels, 2) << "stereo output on by default";

        EXPECT_EQ (instance.getName(), expected::name);
        EXPECT_FALSE (instance.acceptsMidi());
        EXPECT_FALSE (instance.producesMidi());
        EXPECT_EQ (instance.getTailLengthSeconds(), 0.0);
        EXPECT_TRUE (instance.hasEditor());

        ASSERT_EQ (instance.getBusCount (true), 1);
        ASSERT_EQ (instance.getBusCount (false), 1);
        EXPECT_EQ (instance.getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
        EXPECT_EQ (instance.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    }

    TEST_P (HostedPluginTest, ShowsTheThreeParametersWithTheirRangesAndDefaults)
    {
        const auto units = GetParam().units;

        for (const auto& expectedParameter : expected::parameters)
        {
            SCOPED_TRACE (expectedParameter.id);
            auto* parameter = plugin.parameter (expectedParameter.name);
            ASSERT_NE (parameter, nullptr);

            const auto hostDefault = expected::toHost (expectedParameter, expectedParameter.defaultValue, units);
            EXPECT_NEAR (parameter->getDefaultValue(), hostDefault, 1.0e-5);
            EXPECT_NEAR (parameter->getValue(), hostDefault, 1.0e-5);

            if (GetParam().reportsLabels)
                EXPECT_EQ (parameter->getLabel(), expectedParameter.name);

            // The plug-in's own text for a host position gives its real value:
            // both ends of the range and, in between, the skew.
            for (const auto position : { 0.0, 0.25, 0.5, 1.0 })
            {
                SCOPED_TRACE ("host position " + juce::String (position));
                const auto text = parameter->getText ((float) position, 1024);
                EXPECT_NEAR (text.getDoubleValue(), expected::fromHost (expectedParameter, position, units), 1.0e-4)
                    << text;
            }
        }

        // Nothing else, apart from the host's own bypass switch.
        for (auto* parameter : plugin.instance->getParameters())
            if (parameter != plugin.instance->getBypassParameter())
                EXPECT_TRUE (std::any_of (expected::parameters.begin(), expected::parameters.end(),
                                          [&] (const auto& p) { return parameter->getName (1024) == p.name; }))
                    << "unexpected parameter " << parameter->getName (1024);
    }

    // A host may send a value that is no number (a broken automation lane, a
    // script): the plug-in keeps the values it had, its sound stays finite and
    // what it saves afterwards loads with those values.
    TEST_P (HostedPluginTest, NonFiniteValuesFromTheHostChangeNothing)
    {
        const RenderCase settings { "set", 0.6, 1.2, 1.0 };
        apply (plugin, GetParam(), settings);
        plugin.process (0, 512);
        HostedPlugin::pumpMessages();

        for (const auto& expectedParameter : expected::parameters)
            plugin.parameter (expectedParameter.name)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        const auto wet = plugin.process (512, leadInSamples);
        HostedPlugin::pumpMessages();

        for (int channel = 0; channel < wet.getNumChannels(); ++channel)
            for (int i = 0; i < wet.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (wet.getSample (channel, i))) << "channel " << channel << ", sample " << i;

        EXPECT_GT (wet.getRMSLevel (0, leadInSamples / 2, leadInSamples / 2), 0.0f) << "the noise stopped";

        juce::MemoryBlock blob;
        plugin.instance->getStateInformation (blob);
        auto restored = HostedPlugin::load (GetParam());
        ASSERT_NE (restored.instance, nullptr) << restored.error.toStdString();
        restored.instance->setStateInformation (blob.getData(), (int) blob.getSize());
        restored.process (0, 512);
        HostedPlugin::pumpMessages();

        const std::pair<const char*, double> values[] {
            { "master", *settings.master }, { "noise_level", *settings.noiseLevel }, { "enable", *settings.enable }
        };

        for (const auto& [id, value] : values)
        {
            const auto& expectedParameter = expected::parameter (id);
            EXPECT_NEAR (restored.parameter (expectedParameter.name)->getValue(),
                         expected::toHost (expectedParameter, value, GetParam().units), 1.0e-4) << id;
        }
    }

    INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::ValuesIn (HostedFormat::all()),
                              [] (const auto& info) { return info.param.name.toStdString(); });

    //==============================================================================
    class HostedRenderTest : public ::testing::TestWithParam<std::tuple<HostedFormat, RenderCase>> {};

    TEST_P (HostedRenderTest, AddsNoiseAsSet)
    {
        const auto& [format, settings] = GetParam();
        auto plugin = HostedPlugin::load (format);
        ASSERT_NE (plugin.instance, nullptr) << plugin.error.toStdString();

        apply (plugin, format, settings);
        plugin.process (0, leadInSamples);
        const auto wet = plugin.process (leadInSamples, measuredSamples);

        RenderChecks::expectRender (settings, drySignal(), wet, TestSignal::sampleRate);
    }

    INSTANTIATE_TEST_SUITE_P (Formats, HostedRenderTest,
                              ::testing::Combine (::testing::ValuesIn (HostedFormat::all()),
                                                  ::testing::ValuesIn (renderCases())),
                              [] (const auto& info)
                              {
                                  return (std::get<0> (info.param).name + "_" + std::get<1> (info.param).name).toStdString();
                              });

    //==============================================================================
    // Values a project saved with, then reloaded into a fresh instance.
    const std::vector<RenderCase> savedStates {
        { "switched_off", 0.3, 1.5, 0.0 },
        { "loud",         0.9, 2.0, 1.0 },
        { "quiet",        0.2, 0.1, 1.0 },
    };

    class HostedStateTest : public ::testing::TestWithParam<std::tuple<HostedFormat, RenderCase>> {};

    TEST_P (HostedStateTest, SurvivesSaveAndReloadIntoAFreshInstance)
    {
        const auto& [format, saved] = GetParam();
        juce::MemoryBlock blob;

        {
            auto original = HostedPlugin::load (format);
            ASSERT_NE (original.instance, nullptr) << original.error.toStdString();
            apply (original, format, saved);

            // Some formats hand parameter changes to the plug-in with the next block.
            original.process (0, 512);
            original.instance->getStateInformation (blob);
        }

        ASSERT_GT (blob.getSize(), 0u);

        auto restored = HostedPlugin::load (format);
        ASSERT_NE (restored.instance, nullptr) << restored.error.toStdString();
        restored.instance->setStateInformation (blob.getData(), (int) blob.getSize());

        // Some formats report restored values back to the host only after a
        // block and a turn of the message loop.
        restored.process (0, 512);
        HostedPlugin::pumpMessages();

        const std::pair<const char*, double> values[] {
            { "master", *saved.master }, { "noise_level", *saved.noiseLevel }, { "enable", *saved.enable }
        };

        for (const auto& [id, value] : values)
        {
            const auto& expectedParameter = expected::parameter (id);
            auto* parameter = restored.parameter (expectedParameter.name);
            ASSERT_NE (parameter, nullptr) << id;
            EXPECT_NEAR (parameter->getValue(), expected::toHost (expectedParameter, value, format.units), 1.0e-4) << id;
        }

        restored.process (512, leadInSamples - 512);
        const auto wet = restored.process (leadInSamples, measuredSamples);
        RenderChecks::expectRender (saved, drySignal(), wet, TestSignal::sampleRate);
    }

    INSTANTIATE_TEST_SUITE_P (Formats, HostedStateTest,
                              ::testing::Combine (::testing::ValuesIn (HostedFormat::all()),
                                                  ::testing::ValuesIn (savedStates)),
                              [] (const auto& info)
                              {
                                  return (std::get<0> (info.param).name + "_" + std::get<1> (info.param).name).toStdString();
                              });

    //==============================================================================
    // JUCE's LV2 host leaves the version out; LV2 hosts read it from the bundle.
    TEST (Lv2Bundle, DeclaresZolisVersion)
    {
        const auto bundle = PluginBundles::locate ("LV2");
        const auto description = bundle.getChildFile ("dsp.ttl").loadFileAsString();
        ASSERT_TRUE (description.isNotEmpty()) << bundle.getFullPathName();

        EXPECT_TRUE (description.contains ("doap:revision \"" + expected::version + "\""));
        EXPECT_TRUE (description.contains ("lv2:minorVersion 1"));
        EXPECT_TRUE (description.contains ("lv2:microVersion 1"));
    }
}
