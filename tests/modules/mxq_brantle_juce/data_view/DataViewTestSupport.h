#pragma once

#include <gtest/gtest.h>
#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include "MessagePump.h"

#include <string>
#include <vector>

namespace mxq::test
{

/** Counts what a controller tells its listeners, and writes each call into
    a shared log under its own tag so that call order across listeners shows. */
struct ControllerRecorder : public DataViewController::Listener
{
    explicit ControllerRecorder (std::vector<std::string>* sharedLog = nullptr, std::string tagToUse = {})
        : log (sharedLog), tag (std::move (tagToUse)) {}

    void visibleRangeChanged() override     { ++rangeChanges;     note ("range"); }
    void dataViewStateChanged() override    {}
    void selectionChanged() override        { ++selectionChanges; note ("selection"); }

    void note (const std::string& what)
    {
        if (log != nullptr)
            log->push_back (tag + what);
    }

    int rangeChanges = 0, selectionChanges = 0;
    std::vector<std::string>* log;
    std::string tag;
};

/** Writes "+name" and "-name" for markers entering and leaving. */
struct MarkerRecorder : public DVMarkerController::Listener
{
    explicit MarkerRecorder (std::vector<std::string>& sharedLog, std::string tagToUse = {})
        : log (sharedLog), tag (std::move (tagToUse)) {}

    void markerAdded (DVMarker* m) override     { log.push_back (tag + "+" + m->getName().toStdString()); }
    void markerRemoved (DVMarker* m) override   { log.push_back (tag + "-" + m->getName().toStdString()); }

    std::vector<std::string>& log;
    std::string tag;
};

/** A pixel's colour as 0xAARRGGBB. */
inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** True when every channel of the two colours is within tolerance. */
inline ::testing::AssertionResult closeColours (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

} // namespace mxq::test
