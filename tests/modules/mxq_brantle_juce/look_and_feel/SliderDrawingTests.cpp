/*
 * Checks how LookAndFeelMX draws linear sliders and which text-box labels it gives sliders. Draw
 * calls go into a RecordingContext, directly or through recordWith. They are compared either with
 * exact geometry and colours or with what JUCE's LookAndFeel_V2 track and glass pointer record for
 * the same arguments. Each test builds its LookAndFeelMX before its SliderOnLookAndFeel, so the
 * look-and-feel outlives the slider that points at it. Parameterised suites take their cases from
 * constant tables and name each instance after the case's name field.
 */
#include "WidgetTestSupport.h"

using namespace mxq::test;
using Kind = DrawOp::Kind;

namespace
{

// A 120 by 60 slider with range 0 to 1 using the given look-and-feel; JUCE creates its text box,
// if any, as a child.
struct SliderOnLookAndFeel
{
    SliderOnLookAndFeel (mxq::LookAndFeelMX& lf, juce::Slider::SliderStyle style,
                         juce::Slider::TextEntryBoxPosition box = juce::Slider::NoTextBox)
        : slider (style, box)
    {
        slider.setLookAndFeel (&lf);
        slider.setRange (0.0, 1.0);

        // A two-value slider holds a range, not a value: JUCE asserts on setValue.
        if (slider.isTwoValue())
            slider.setMinAndMaxValues (0.25, 0.75, juce::dontSendNotification);
        else
            slider.setValue (0.5, juce::dontSendNotification);

        slider.setBounds (0, 0, 120, 60);
    }

    // Detaches the look-and-feel before the slider member is destroyed.
    ~SliderOnLookAndFeel() { slider.setLookAndFeel (nullptr); }

    // Returns the first Label child, which is the text box, or nullptr when the slider was built
    // with NoTextBox.
    juce::Label* textBox() const
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    juce::Slider slider;
};

//==============================================================================
// Which parts each style gets
enum class Parts { darkFieldOnly, juceTrackOnly, juceTrackAndPointer, rulerAndPointer };

struct StyleCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    Parts parts;
};

// Lets googletest print the case by its name.
void PrintTo (const StyleCase& c, std::ostream* os) { *os << c.name; }

const StyleCase styleCases[] = {
    { "linearBarVertical",    juce::Slider::LinearBarVertical,    Parts::darkFieldOnly },
    { "linearBar",            juce::Slider::LinearBar,            Parts::juceTrackOnly },
    { "twoValueHorizontal",   juce::Slider::TwoValueHorizontal,   Parts::juceTrackOnly },
    { "threeValueVertical",   juce::Slider::ThreeValueVertical,   Parts::juceTrackOnly },
    { "linearVertical",       juce::Slider::LinearVertical,       Parts::juceTrackAndPointer },
    { "linearHorizontal",     juce::Slider::LinearHorizontal,     Parts::rulerAndPointer },
};

class LinearSliderStyles : public ::testing::TestWithParam<StyleCase> {};

// A red background colour is set, so any op recorded in red would show that the background colour
// was painted. The switch below then checks the ops against fixed values or against reference
// recordings.
TEST_P (LinearSliderStyles, DrawTheirOwnPartsAndNoBackgroundColour)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, c.style);
    s.slider.setColour (juce::Slider::backgroundColourId, juce::Colours::red);

    const int x = 7, y = 4, w = 100, h = 40;
    const float pos = 37.0f, minPos = 20.0f, maxPos = 60.0f;

    RecordingContext context ({ 0, 0, 120, 60 });
    juce::Graphics g (context);
    lf.drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, c.style, s.slider);

    const auto& ops = context.ops;

    for (auto& op : ops)
        EXPECT_NE (op.colour(), juce::Colours::red) << "the slider's background colour is never painted";

    // The older JUCE track, not the one LookAndFeel_V3 replaced it with.
    const auto juceTrack = recordWith ([&] (juce::Graphics& eg)
    {
        // The qualified call skips virtual dispatch, so the V2 track is recorded even though lf
        // overrides that method.
        lf.juce::LookAndFeel_V2::drawLinearSliderBackground (eg, x, y, w, h, pos, minPos, maxPos, c.style, s.slider);
    });

    // Reference pointer: JUCE's glass pointer at the given position with a 10-pixel diameter,
    // grey, direction 0.
    const auto pointerAt = [] (float px, float py)
    {
        return recordWith ([&] (juce::Graphics& eg)
        {
            juce::LookAndFeel_V2::drawGlassPointer (eg, px, py, 10.0f, juce::Colours::grey, 0.1f, 0);
        });
    };

    switch (c.parts)
    {
        case Parts::darkFieldOnly:
            // One fill of the whole 120 by 60 slider, not of the x, y, w, h area passed in.
            ASSERT_EQ (ops.size(), 1u);
            EXPECT_EQ (ops[0].bounds, juce::Rectangle<float> (0, 0, 120, 60));
            EXPECT_EQ (describe (ops[0].colour()), "0xff1a1a1a");
            break;

        case Parts::juceTrackOnly:
            EXPECT_TRUE (sameShapes (ops, juceTrack));
            break;

        case Parts::juceTrackAndPointer:
        {
            auto expected = juceTrack;
            // With x 7, w 100 and pos 37, the reference pointer goes to (7 + 50 − 5, 37) = (52,
            // 37).
            const auto pointer = pointerAt ((float) x + (float) w * 0.5f - 5.0f, pos);
            expected.insert (expected.end(), pointer.begin(), pointer.end());
            EXPECT_TRUE (sameShapes (ops, expected));
            break;
        }

        case Parts::rulerAndPointer:
        {
            // Here the pointer moves along x: (37 − 5, 4 + 20) = (32, 24), and it must be the last
            // thing drawn.
            const auto pointer = pointerAt (pos - 5.0f, (float) y + (float) h * 0.5f);
            ASSERT_GT (ops.size(), pointer.size());
            // The ASSERT_GT above guarantees that stepping back pointer.size() from the end stays
            // inside ops.
            const std::vector<DrawOp> tail (ops.end() - (long) pointer.size(), ops.end());
            EXPECT_TRUE (sameShapes (tail, pointer));
            EXPECT_EQ (ops.size(), 11 + 2 + pointer.size());   // ticks, track, value bar, pointer
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Styles, LinearSliderStyles, ::testing::ValuesIn (styleCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The horizontal ruler, track and value bar
struct RulerCase
{
    const char* name;
    int x, y, w, h;
    float sliderPos;
    std::vector<float> ticks;
};

void PrintTo (const RulerCase& c, std::ostream* os) { *os << c.name; }

// Each case gives the arguments and the expected centre x of the 11 ticks. In every case the
// centres equal x + 1 + round(i × (w − 2) / 10) + 0.5. For example, wide has (102 − 2) / 10 = 10,
// which gives 1.5, 11.5 … 101.5.
const RulerCase rulerCases[] = {
    { "wide",   0,  0, 102, 20, 51.0f, { 1.5f, 11.5f, 21.5f, 31.5f, 41.5f, 51.5f, 61.5f, 71.5f, 81.5f, 91.5f, 101.5f } },
    { "offset", 10, 5, 52,  30, 30.0f, { 11.5f, 16.5f, 21.5f, 26.5f, 31.5f, 36.5f, 41.5f, 46.5f, 51.5f, 56.5f, 61.5f } },
    // (75 - 2) / 10 = 7.3: each tick rounds to a whole pixel, then moves to its centre
    { "uneven", 0,  0, 75,  20, 60.0f, { 1.5f, 8.5f, 16.5f, 23.5f, 30.5f, 38.5f, 45.5f, 52.5f, 59.5f, 67.5f, 74.5f } },
};

class HorizontalRuler : public ::testing::TestWithParam<RulerCase> {};

// Expects exactly 13 ops: 11 tick paths, then the track, then the value bar. minPos and maxPos are
// passed as 0.
TEST_P (HorizontalRuler, HasElevenTicksAThinTrackAndAValueBar)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, juce::Slider::LinearHorizontal);

    RecordingContext context ({ 0, 0, 200, 60 });
    juce::Graphics g (context);
    lf.drawLinearSliderBackground (g, c.x, c.y, c.w, c.h, c.sliderPos, 0, 0, juce::Slider::LinearHorizontal, s.slider);

    const auto& ops = context.ops;
    ASSERT_EQ (ops.size(), 13u);

    for (size_t i = 0; i < 11; ++i)
    {
        // Ticks 0, 5 and 10 are major: 1.5 pixels wide and in the stronger colour. Every tick
        // spans the full height from y to y + h.
        const auto major = i == 0 || i == 5 || i == 10;
        const auto thickness = major ? 1.5f : 1.0f;
        const auto& tick = ops[i];

        EXPECT_EQ (tick.kind, Kind::path);
        EXPECT_NEAR (tick.bounds.getCentreX(), c.ticks[i], 1e-4) << "tick " << i;
        EXPECT_NEAR (tick.bounds.getWidth(), thickness, 1e-4) << "tick " << i;
        EXPECT_NEAR (tick.bounds.getY(), (float) c.y, 1e-4);
        EXPECT_NEAR (tick.bounds.getBottom(), (float) (c.y + c.h), 1e-4);
        EXPECT_EQ (describe (tick.colour()), major ? "0x99808080" : "0x33808080") << "tick " << i;
    }

    // Integer division centres the 4-pixel track: h 20 puts it at y + 8, and the offset case puts
    // it at 5 + 15 − 2 = 18.
    const auto trackY = (float) (c.y + c.h / 2 - 2);

    juce::Path track;
    track.addRoundedRectangle ((float) c.x, trackY, (float) c.w, 4.0f, 2.0f);
    // Paths compare exactly, so any change to the track's position, size or corner radius fails
    // here.
    EXPECT_TRUE (ops[11].path == track) << describe (ops[11].bounds);
    EXPECT_EQ (describe (ops[11].colour()), "0xff555555");

    juce::Path bar;
    // The bar runs from x to sliderPos on the track's line with the same corners; in the wide case
    // it is 51 pixels long.
    bar.addRoundedRectangle ((float) c.x, trackY, c.sliderPos - (float) c.x, 4.0f, 2.0f);
    EXPECT_TRUE (ops[12].path == bar) << describe (ops[12].bounds);
    EXPECT_EQ (describe (ops[12].colour()), "0xffb2b200");   // yellow at 70 % while the mouse is away
}

INSTANTIATE_TEST_SUITE_P (Sizes, HorizontalRuler, ::testing::ValuesIn (rulerCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// trackColourId drives the track and rotarySliderFillColourId the value bar. The bar's expected
// value is the set green changed the same way as the default yellow in the test above, not the
// colour itself.
TEST (HorizontalRuler, TrackAndBarTakeTheSlidersOwnColours)
{
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, juce::Slider::LinearHorizontal);
    s.slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff0000ff));
    s.slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff00ff00));

    const auto ops = recordWith ([&] (juce::Graphics& g)
    {
        lf.drawLinearSliderBackground (g, 0, 0, 102, 20, 40.0f, 0, 0, juce::Slider::LinearHorizontal, s.slider);
    });

    ASSERT_EQ (ops.size(), 13u);
    EXPECT_EQ (describe (ops[11].colour()), "0xff0000ff");
    EXPECT_EQ (describe (ops[12].colour()), "0xff00b200");
}

// With sliderPos equal to x (6), no value bar is drawn, so only 11 ticks and the track precede the
// pointer. The reference pointer goes to (6 − 5, 0 + 10) = (1, 10), by the same rule as
// rulerAndPointer.
TEST (HorizontalRuler, AtItsMinimumHasNoValueBarAndThePointerHangsFromTheLeftEnd)
{
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, juce::Slider::LinearHorizontal);

    const auto ops = recordWith ([&] (juce::Graphics& g)
    {
        lf.drawLinearSlider (g, 6, 0, 102, 20, 6.0f, 0, 0, juce::Slider::LinearHorizontal, s.slider);
    });

    const auto pointer = recordWith ([] (juce::Graphics& g)
    {
        juce::LookAndFeel_V2::drawGlassPointer (g, 1.0f, 10.0f, 10.0f, juce::Colours::grey, 0.1f, 0);
    });

    ASSERT_EQ (ops.size(), 11 + 1 + pointer.size());
    EXPECT_TRUE (sameShapes ({ ops.end() - (long) pointer.size(), ops.end() }, pointer));
}

//==============================================================================
// Text boxes
struct TextBoxCase
{
    const char* name;
    juce::Slider::SliderStyle style;
    bool verticalBarClass;
    juce::uint32 outline;
    float fontHeight;
    bool standardFont;
    float editorBackgroundAlpha;
};

void PrintTo (const TextBoxCase& c, std::ostream* os) { *os << c.name; }

const TextBoxCase textBoxCases[] = {
    { "knob",              juce::Slider::RotaryHorizontalVerticalDrag, false, 0x00000000, 13.0f, true,  1.0f },
    { "linearHorizontal",  juce::Slider::LinearHorizontal,             false, 0x00000000, 13.0f, true,  1.0f },
    { "linearBar",         juce::Slider::LinearBar,                    false, 0x00000000, 13.0f, true,  0.7f },
    { "linearBarVertical", juce::Slider::LinearBarVertical,            true,  0xff505050, 10.0f, false, 0.7f },
};

class SliderTextBox : public ::testing::TestWithParam<TextBoxCase> {};

TEST_P (SliderTextBox, IsTheFrameworksLabelWithFixedTextColourAndTheSlidersEditorColours)
{
    const auto& c = GetParam();
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, c.style, juce::Slider::TextBoxBelow);

    // The slider's text-box colours reach the editor only, never the shown value.
    const juce::Colour text (0xffff0000), background (0xff102030), outline (0xff00ff00);
    s.slider.setColour (juce::Slider::textBoxTextColourId, text);
    s.slider.setColour (juce::Slider::textBoxBackgroundColourId, background);
    s.slider.setColour (juce::Slider::textBoxOutlineColourId, outline);
    s.slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 60, 20);   // makes the slider ask again

    auto* label = s.textBox();
    ASSERT_NE (label, nullptr);

    // Exactly one label class must match: SliderLabelCompVerticalBar for the vertical bar,
    // LookAndFeelMX::SliderLabelComp for the others.
    EXPECT_EQ (dynamic_cast<mxq::SliderLabelCompVerticalBar*> (label) != nullptr, c.verticalBarClass);
    EXPECT_EQ (dynamic_cast<mxq::LookAndFeelMX::SliderLabelComp*> (label) != nullptr, ! c.verticalBarClass);

    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    // The shown text has a fixed colour and a transparent background whatever the slider's
    // text-box colours are.
    EXPECT_EQ (describe (label->findColour (juce::Label::textColourId)), "0xffc0c0c0");
    EXPECT_EQ (describe (label->findColour (juce::Label::outlineColourId)), describe (juce::Colour (c.outline)));
    EXPECT_EQ (describe (label->findColour (juce::Label::backgroundColourId)), "0x00000000");

    EXPECT_EQ (label->findColour (juce::TextEditor::textColourId), text);
    // withAlpha replaces the alpha of the opaque background rather than scaling it.
    EXPECT_EQ (label->findColour (juce::TextEditor::backgroundColourId), background.withAlpha (c.editorBackgroundAlpha));
    EXPECT_EQ (label->findColour (juce::TextEditor::outlineColourId), outline);

    const auto font = label->getFont();
    EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight);

    // The standard font is checked by typeface name and style string; the vertical bar's smaller
    // font by the default sans-serif name and no bold flag.
    if (c.standardFont)
    {
        EXPECT_EQ (font.getTypefaceName(), "Segoe UI");
        EXPECT_EQ (font.getTypefaceStyle(), "Bold");
    }
    else
    {
        EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FALSE (font.isBold());
    }
}

INSTANTIATE_TEST_SUITE_P (Styles, SliderTextBox, ::testing::ValuesIn (textBoxCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Calls mouseEnter and mouseExit directly on the vertical bar's label. The colours after leaving
// differ from those before the first entry, so both are checked, and a second entry must bring
// back the hover colours.
TEST (VerticalBarTextBox, LightsUpUnderTheMouseAndDimsWhenItLeaves)
{
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, juce::Slider::LinearBarVertical, juce::Slider::TextBoxBelow);
    auto* label = s.textBox();
    ASSERT_NE (label, nullptr);

    const auto colours = [label]
    {
        return describe (label->findColour (juce::Label::textColourId)) + " on "
             + describe (label->findColour (juce::Label::outlineColourId));
    };

    const auto event = mouseEventFor (*label);

    EXPECT_EQ (colours(), "0xffc0c0c0 on 0xff505050");
    label->mouseEnter (event);
    EXPECT_EQ (colours(), "0xffd3d3d3 on 0xffc0c0c0");
    label->mouseExit (event);
    EXPECT_EQ (colours(), "0xffadadad on 0xff2e2d2c");
    label->mouseEnter (event);
    EXPECT_EQ (colours(), "0xffd3d3d3 on 0xffc0c0c0");
}

class TextBoxWheel : public ::testing::TestWithParam<juce::Slider::SliderStyle> {};

// The slider starts at 0.5 from SliderOnLookAndFeel, so any change shows that the wheel reached
// it.
TEST_P (TextBoxWheel, TurningTheWheelOverTheTextBoxLeavesTheSliderAlone)
{
    mxq::LookAndFeelMX lf;
    SliderOnLookAndFeel s (lf, GetParam(), juce::Slider::TextBoxBelow);
    auto* label = s.textBox();
    ASSERT_NE (label, nullptr);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;

    label->mouseWheelMove (mouseEventFor (*label), wheel);
    EXPECT_EQ (s.slider.getValue(), 0.5);

    // What a plain label would have done: hand the wheel on to the slider.
    label->juce::Component::mouseWheelMove (mouseEventFor (*label), wheel);
    // The qualified call above bypasses the label's override. The slider moving there shows that
    // the unchanged value earlier comes from the override, not from a wheel too small to matter.
    EXPECT_NE (s.slider.getValue(), 0.5);
}

// The knob, both plain linear styles, and the vertical bar, whose text box has its own label
// class.
INSTANTIATE_TEST_SUITE_P (Styles, TextBoxWheel,
                          ::testing::Values (juce::Slider::RotaryHorizontalVerticalDrag,
                                             juce::Slider::LinearHorizontal,
                                             juce::Slider::LinearVertical,
                                             juce::Slider::LinearBarVertical));

} // namespace
