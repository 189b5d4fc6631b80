/*
 * Table-driven checks of SliderBase's two text conversions, getTextFromValue and getValueFromText,
 * across mixes of its mode members. Modes holds those members and a range, and applyTo copies them
 * onto a new slider; the small factory functions build the mixes the rows name. Each
 * SliderBaseText row gives a value and the exact text it must show. Each SliderBaseParsing row
 * gives a current value, a text, and the value it must read back within 0.001; a text that is
 * refused returns the current value.
 */
#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

namespace
{
    /** The slider's mode members, as an owner would set them. */
    struct Modes
    {
        // Defaults: every mode off, no suffix, one decimal place, range 0..1.
        bool decibels = false, percent = false, offAtZero = false, noteMode = false;
        const char* suffix = "";
        int decimalPlaces = 1;
        double minimum = 0.0, maximum = 1.0;

        // Sets the range that percent conversion measures against, then copies each mode member as
        // it is.
        void applyTo (mxq::SliderBase& slider) const
        {
            slider.setRange (minimum, maximum);
            slider.decibels = decibels;
            slider.percent = percent;
            slider.offAtZero = offAtZero;
            slider.noteMode = noteMode;
            slider.suffix = suffix;
            slider.decimalPlaces = decimalPlaces;
        }
    };

    // The range 0..2 lets gains above unity such as 2.0, shown as 6.0db, stay in range.
    Modes dB()          { Modes m; m.decibels = true; m.maximum = 2.0; return m; }
    Modes dBOff()       { auto m = dB(); m.offAtZero = true; return m; }
    Modes percentOf (double lo, double hi, bool off = false) { Modes m; m.percent = true; m.minimum = lo; m.maximum = hi; m.offAtZero = off; return m; }
    Modes percentDB()   { auto m = percentOf (0.0, 2.0); m.decibels = true; return m; }
    // A Hz suffix and a range of ±20000, so zero, negative and off-note frequencies show as
    // numbers.
    Modes notes (int places = 1) { Modes m; m.noteMode = true; m.suffix = "Hz"; m.decimalPlaces = places; m.minimum = -20000.0; m.maximum = 20000.0; return m; }
    // Zero decimal places. The range of ±1e300 admits values such as 1e19, which lie beyond any
    // 64-bit integer.
    Modes whole (const char* suffix = "") { Modes m; m.decimalPlaces = 0; m.suffix = suffix; m.minimum = -1.0e300; m.maximum = 1.0e300; return m; }
    // One decimal place over -100..100, with an optional suffix and "OFF" at zero.
    Modes plain (const char* suffix = "", bool off = false) { Modes m; m.suffix = suffix; m.offAtZero = off; m.minimum = -100.0; m.maximum = 100.0; return m; }

    //==============================================================================
    struct TextRow
    {
        const char* what;
        Modes modes;
        double value;
        const char* text;
    };

    // GoogleTest calls this to name a failing row by its label and value instead of printing its
    // raw bytes.
    void PrintTo (const TextRow& row, std::ostream* os)     { *os << row.what << ", value " << row.value; }

    class SliderBaseText : public ::testing::TestWithParam<TextRow> {};

    TEST_P (SliderBaseText, ShowsTheValueAs)
    {
        mxq::SliderBase slider;
        GetParam().modes.applyTo (slider);
        // The conversion is asked about the row's value directly; the slider's own value is never
        // set.
        EXPECT_EQ (slider.getTextFromValue (GetParam().value), juce::String (GetParam().text));
    }

    // Decibels are 20·log10 of the gain to one decimal. 0.5 gives -6.0 and 2.0 gives 6.0, while
    // 0.999 gives about -0.009, which keeps its sign as -0.0. Percent is (value - minimum) /
    // (maximum - minimum) · 100, so in 0..2 a value of 0.009 is 0.45% and 0.01 is 0.5%. Note names
    // put A3 at 440 Hz, C3 at 261.6256 Hz, and C-2 at 8.1757989 Hz, MIDI note 0.
    INSTANTIATE_TEST_SUITE_P (SliderBase, SliderBaseText, ::testing::Values (
        // "OFF" is tested before anything else, so it wins over "-inf".
        TextRow { "dB + off",          dBOff(), 0.0,  "OFF" },
        TextRow { "dB + off",          dBOff(), 0.5,  "-6.0db" },
        TextRow { "dB",                dB(),    0.0,  "-inf" },
        TextRow { "dB",                dB(),    0.5,  "-6.0db" },
        TextRow { "dB",                dB(),    1.0,  "0.0db" },
        TextRow { "dB",                dB(),    2.0,  "6.0db" },
        TextRow { "dB",                dB(),    0.999, "-0.0db" },
        TextRow { "dB, negative gain", dB(),   -0.5,  "-inf" },
        // Shown in decibels even when percent is set too.
        TextRow { "percent + dB",      percentDB(), 0.5, "-6.0db" },
        // Percent of the range, rounded half up; "OFF" only at the minimum.
        TextRow { "percent + off",     percentOf (0.0, 2.0, true), 0.0,   "OFF" },
        TextRow { "percent + off",     percentOf (0.0, 2.0, true), 1.0,   "50%" },
        TextRow { "percent + off",     percentOf (0.0, 2.0, true), 2.0,   "100%" },
        TextRow { "percent + off",     percentOf (-1.0, 1.0, true), -1.0, "OFF" },
        TextRow { "percent + off",     percentOf (-1.0, 1.0, true), 0.0,  "50%" },
        TextRow { "percent",           percentOf (0.0, 2.0), 0.0,   "0%" },
        TextRow { "percent",           percentOf (0.0, 2.0), 0.009, "0%" },
        TextRow { "percent",           percentOf (0.0, 2.0), 0.01,  "1%" },
        TextRow { "percent",           percentOf (0.0, 2.0), 1.99,  "100%" },
        // Whole numbers: add a half, truncate toward zero.
        TextRow { "whole",             whole(), 0.49,  "0" },
        TextRow { "whole",             whole(), 0.5,   "1" },
        TextRow { "whole",             whole(), 2.5,   "3" },
        TextRow { "whole",             whole(), -2.7,  "-2" },
        TextRow { "whole",             whole(), -0.7,  "0" },
        TextRow { "whole + suffix",    whole (" ms"), 12.4, "12 ms" },
        TextRow { "whole, huge",       whole(), 1.0e19, "1e+19" },       // beyond int64: no overflow
        // Fixed decimals with the suffix.
        TextRow { "one decimal",       plain ("dB"), 2.26,  "2.3dB" },
        TextRow { "one decimal",       plain(), -3.0,  "-3.0" },
        TextRow { "off, not zero",     plain ("", true), 0.5, "0.5" },
        TextRow { "off at zero",       plain ("", true), 0.0, "OFF" },
        // Note names only exactly on a note, else the number and suffix.
        TextRow { "notes",             notes(), 440.0,     "A3" },
        TextRow { "notes",             notes(), 261.6256,  "C3" },
        TextRow { "notes",             notes(), 466.1638,  "A#3" },
        TextRow { "notes",             notes(), 445.0,     "445.0Hz" },
        TextRow { "notes",             notes(), 8.1757989, "C-2" },
        TextRow { "notes, below MIDI 0", notes(), 7.7169,  "B-3" },
        // Zero and negative values lie on no note.
        TextRow { "notes",             notes(), 0.0,       "0.0Hz" },
        TextRow { "notes",             notes(), -440.0,    "-440.0Hz" },
        TextRow { "notes, 0 places",   notes (0), 445.0,   "445Hz" }));

    //==============================================================================
    struct ValueRow
    {
        const char* what;
        Modes modes;
        // Set on the slider before parsing; a text that is refused returns this value.
        double currentValue;
        const char* text;
        double value;
    };

    // Names a failing row by its label and the text it parses.
    void PrintTo (const ValueRow& row, std::ostream* os)     { *os << row.what << ", \"" << row.text << "\""; }

    class SliderBaseParsing : public ::testing::TestWithParam<ValueRow> {};

    TEST_P (SliderBaseParsing, ReadsTheTextAs)
    {
        const auto& row = GetParam();
        mxq::SliderBase slider;
        row.modes.applyTo (slider);
        // Set without notification, so only the conversion under test runs.
        slider.setValue (row.currentValue, juce::dontSendNotification);

        EXPECT_NEAR (slider.getValueFromText (row.text), row.value, 0.001);
    }

    // Percent texts are read against the range: "50" of 0..2 gives 1.0, and "25%" of -1..1 gives
    // -1 + 0.25·2 = -0.5. In decibel mode "-6" gives 10^(-6/20) ≈ 0.501187, and "0" and "OFF" both
    // give 1.0. "Bb2" and "a#2" name one note, 233.082 Hz. "F#" without an octave reads as 369.994
    // Hz. "E#3", "Cb3" and "OFF" keep 440. "H3" and "abc" read as 0.
    INSTANTIATE_TEST_SUITE_P (SliderBase, SliderBaseParsing, ::testing::Values (
        // Percent is read before decibels.
        ValueRow { "percent + dB", percentDB(), 0.3, "50",     1.0 },
        ValueRow { "percent + dB", percentDB(), 0.3, "50%",    1.0 },
        ValueRow { "percent",      percentOf (-1.0, 1.0), 0.3, "25%", -0.5 },
        // "-inf" only in exactly that spelling; other spellings are numbers of
        // decibels, and JUCE 7 reads "INF" as infinity, so "-INF" is silence too.
        ValueRow { "dB",           dB(), 0.3, "-inf",   0.0 },
        ValueRow { "dB",           dB(), 0.3, "-INF",   0.0 },
        ValueRow { "dB",           dB(), 0.3, "-6.0db", 0.501187 },
        ValueRow { "dB",           dB(), 0.3, "-6",     0.501187 },
        ValueRow { "dB",           dB(), 0.3, "0",      1.0 },
        ValueRow { "dB",           dB(), 0.3, "OFF",    1.0 },
        // Note names, any case, sharps and flats; unknown names keep the value.
        ValueRow { "notes",        notes(), 440.0, "Bb2", 233.082 },
        ValueRow { "notes",        notes(), 440.0, "a#2", 233.082 },
        ValueRow { "notes",        notes(), 440.0, "c3",  261.626 },
        ValueRow { "notes",        notes(), 440.0, "F#",  369.994 },
        ValueRow { "notes",        notes(), 440.0, "E#3", 440.0 },
        ValueRow { "notes",        notes(), 440.0, "Cb3", 440.0 },
        ValueRow { "notes",        notes(), 440.0, "OFF", 440.0 },
        // No note letter: read as a number.
        ValueRow { "notes",        notes(), 440.0, "H3",  0.0 },
        ValueRow { "notes",        notes(), 440.0, "300", 300.0 },
        ValueRow { "plain",        plain(), 5.0, "12.5", 12.5 },
        ValueRow { "plain",        plain(), 5.0, "abc",  0.0 },
        // Text that parses to something not finite keeps the current value.
        ValueRow { "dB, +inf",     dB(), 0.3, "inf",    0.3 },
        ValueRow { "dB, NaN",      dB(), 0.3, "nan",    0.3 },
        ValueRow { "dB, overflow", dB(), 0.3, "1e10",   0.3 },
        ValueRow { "plain, NaN",   plain(), 5.0, "nan",   5.0 },
        ValueRow { "plain, inf",   plain(), 5.0, "-inf",  5.0 },
        ValueRow { "plain, overflow", plain(), 5.0, "1e400", 5.0 },
        ValueRow { "percent, NaN", percentOf (0.0, 2.0), 0.5, "nan%", 0.5 }));
}
