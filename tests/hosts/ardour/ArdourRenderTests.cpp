// Ardour 7, headless, loading Zoli's bundles: one session per format renders
// the test signal dry and through the plug-in with each setting of
// renderCases(), and every render must match what those settings mean.

#include "ArdourFormat.h"
#include "ArdourRender.h"
#include "RenderChecks.h"

#include <gtest/gtest.h>

namespace
{
    // Two seconds keep the level measurements tight (see RenderChecks); the
    // transport rolls in real time.
    constexpr double renderSeconds = 2.0;

    class ArdourRenderTest : public ::testing::TestWithParam<ArdourFormat> {};

    TEST_P (ArdourRenderTest, LoadsTheBundleAndRendersItAsSet)
    {
        const auto& format = GetParam();
        const auto render = ArdourRender::run (format, renderCases(), renderSeconds);
        ASSERT_TRUE (render.completed) << render.failure << "\n" << render.log;

        // Every plug-in track shows Zoli by its maker.
        ASSERT_EQ (render.plugins.size(), renderCases().size());
        for (const auto& [name, maker] : render.plugins)
        {
            EXPECT_EQ (name, expected::name);
            EXPECT_EQ (maker, expected::manufacturer);
        }

        // Ardour's controls for the three parameters, in its units for the format.
        for (const auto& p : expected::parameters)
        {
            SCOPED_TRACE (p.id);
            const auto found = std::find_if (render.controls.begin(), render.controls.end(), [&] (const auto& control)
            {
                return ArdourRender::controlKey (control.name) == ArdourRender::controlKey (p.id);
            });
            ASSERT_NE (found, render.controls.end());
            EXPECT_NEAR (found->lower, expected::toHost (p, p.minimum, format.units), 1.0e-6);
            EXPECT_NEAR (found->upper, expected::toHost (p, p.maximum, format.units), 1.0e-6);
            EXPECT_NEAR (found->normal, expected::toHost (p, p.defaultValue, format.units), 1.0e-6);
        }

        const auto& dry = render.renders.at ("dry");
        RenderChecks::expectTestSignal (dry);

        for (const auto& c : renderCases())
        {
            SCOPED_TRACE (c.name);
            RenderChecks::expectRender (c, dry, render.renders.at (c.name), ArdourRender::sampleRate);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Formats, ArdourRenderTest, ::testing::ValuesIn (ArdourFormat::all()),
                              [] (const auto& info) { return info.param.pluginType.toStdString(); });
}
