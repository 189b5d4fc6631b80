/*
 * Helpers for the look-and-feel tests: detecting whether real windows can be opened and stopping
 * Xlib from ending the process on X errors, listing a gradient's stop colours, filtering recorded
 * draw ops, and comparing two recordings shape by shape as a googletest assertion. haveDisplay
 * installs the quiet error handler once, the first time it finds a display. sameShapes relies on
 * sameFill and on the describe overloads for its failure messages.
 */
#include "WidgetTestSupport.h"

namespace mxq::test
{

namespace
{
    // JUCE installs a quiet X error handler only in standalone apps; in other
    // processes Xlib's default one ends the process on the first error, and a
    // bare server without a window manager lacks atoms JUCE asks about.
    int ignoreXError (void*, void*) { return 0; }

    void quietenXErrors()
    {
        // Static, so libX11 is opened once and stays open for the life of the process. Because it
        // is loaded by name at run time, nothing links against X11; if the library or the symbol
        // cannot be found, Xlib's own handler stays in place.
        static juce::DynamicLibrary x11 ("libX11.so.6");
        using SetHandler = void* (*) (int (*) (void*, void*));

        // The handler's real parameter types are Xlib's display and error-event pointers; void*
        // stands in for both so that no X header is needed.
        if (auto setHandler = (SetHandler) x11.getFunction ("XSetErrorHandler"))
            setHandler (ignoreXError);
    }
}

bool haveDisplay()
{
    // Worked out once per process, so the handler is installed at most once; with DISPLAY unset or
    // empty, X is never touched.
    static const bool display = [] {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            return false;

        quietenXErrors();
        return true;
    }();

    return display;
}

std::vector<juce::uint32> gradientStops (const juce::ColourGradient& gradient)
{
    std::vector<juce::uint32> stops;

    // Stops come out in the gradient's own order, each as a packed ARGB word, so a test can
    // compare them against literals.
    for (int i = 0; i < gradient.getNumColours(); ++i)
        stops.push_back (gradient.getColour (i).getARGB());

    return stops;
}

std::vector<DrawOp> glyphsIn (const std::vector<DrawOp>& ops)
{
    std::vector<DrawOp> result;

    for (auto& op : ops)
        if (op.kind == DrawOp::Kind::glyph)
            result.push_back (op);

    return result;
}

std::vector<DrawOp> withArea (const std::vector<DrawOp>& ops)
{
    std::vector<DrawOp> result;

    for (auto& op : ops)
        if (! op.bounds.isEmpty())
            result.push_back (op);

    return result;
}

static bool sameFill (const juce::FillType& a, const juce::FillType& b)
{
    // Both fills must be the same kind first; a colour fill never matches a gradient, even when
    // they would look alike.
    if (a.isColour() != b.isColour() || a.isGradient() != b.isGradient())
        return false;

    if (a.isColour())
        return a.colour == b.colour;

    // A gradient fill also carries an opacity in its colour's alpha, so two equal gradients drawn
    // at different opacities still differ.
    if (a.isGradient())
        return *a.gradient == *b.gradient && a.colour.getAlpha() == b.colour.getAlpha();

    // Any other kind of fill, such as an image, counts as equal without further checks.
    return true;
}

::testing::AssertionResult sameShapes (const std::vector<DrawOp>& actual, const std::vector<DrawOp>& expected)
{
    // Counts are checked first, so the loop below can index both vectors with the same index.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " shapes drawn, " << expected.size() << " expected";

    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto& a = actual[i];
        const auto& e = expected[i];

        if (a.kind != e.kind)
            return ::testing::AssertionFailure() << "shape " << i << " is of another kind";

        if (! sameFill (a.fill, e.fill))
            return ::testing::AssertionFailure() << "shape " << i << " has another fill: "
                                                 << describe (a.colour()) << " vs " << describe (e.colour());

        // The paths and the bounds must both match, but the message shows only the bounds, as
        // those are usually what differ.
        if (a.path != e.path || a.bounds != e.bounds)
            return ::testing::AssertionFailure() << "shape " << i << " is " << describe (a.bounds)
                                                 << ", expected " << describe (e.bounds);
    }

    return ::testing::AssertionSuccess();
}

} // namespace mxq::test
