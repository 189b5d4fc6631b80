#include <gtest/gtest.h>

#include <mxq_brantle_juce/mxq_brantle_juce.h>

#include <limits>

namespace
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<double>::infinity();

    //==============================================================================
    struct FrequencyRow
    {
        double frequency;
        int nearestNote, octave, cents;
    };

    class FrequencyToNote : public ::testing::TestWithParam<FrequencyRow> {};

    TEST_P (FrequencyToNote, GivesNearestNoteOctaveAndCents)
    {
        const auto& row = GetParam();
        EXPECT_EQ (mxq::nearestMidiNote (row.frequency), row.nearestNote);
        EXPECT_EQ (mxq::octaveOfFrequency (row.frequency), row.octave);
        EXPECT_EQ (mxq::centsFromNearestNote (row.frequency), row.cents);
    }

    INSTANTIATE_TEST_SUITE_P (NoteHelpers, FrequencyToNote, ::testing::Values (
        FrequencyRow { 440.0,        69,  3,  0 },
        FrequencyRow { 261.6256,     60,  3,  0 },
        FrequencyRow { 445.0,        69,  3, 20 },     // about 20 cents sharp
        FrequencyRow { 452.9,        70,  3, 50 },     // half-way to A#3, rounded up
        FrequencyRow { 427.5,        69,  3, 50 },     // about 50 cents flat
        FrequencyRow { 16.3516,      12, -1,  0 },     // C-1
        FrequencyRow { 8.1757989,     0, -2,  0 },     // C-2, MIDI 0
        FrequencyRow { 12543.854,   127,  8,  0 },     // G8
        FrequencyRow { 7.7169,       -1, -2,  0 },     // below MIDI 0: octave by truncation, as documented
        // No note at all: bounded, never a rounding of infinity or NaN.
        FrequencyRow { 0.0,    -1000000, -83335, 0 },
        FrequencyRow { -440.0, -1000000, -83335, 0 },
        FrequencyRow { nan,    -1000000, -83335, 0 },
        FrequencyRow { inf,     1000000,  83331, 0 },
        FrequencyRow { 1.0e300,   11923,    991, 44 }));

    TEST (NoteHelpers, MidiNoteFromFrequencyIsFractionalBetweenNotes)
    {
        EXPECT_DOUBLE_EQ (mxq::midiNoteFromFrequency (440.0), 69.0);
        EXPECT_DOUBLE_EQ (mxq::midiNoteFromFrequency (880.0), 81.0);
        EXPECT_NEAR (mxq::midiNoteFromFrequency (445.0), 69.1956, 1.0e-4);
    }

    //==============================================================================
    struct NameRow
    {
        int note;
        const char* name;
    };

    class NoteName : public ::testing::TestWithParam<NameRow> {};

    TEST_P (NoteName, IsSharpNameThenOctave)
    {
        EXPECT_EQ (mxq::noteNameFromMidiNote (GetParam().note), juce::String (GetParam().name));
    }

    INSTANTIATE_TEST_SUITE_P (NoteHelpers, NoteName, ::testing::Values (
        NameRow { 60, "C3" }, NameRow { 69, "A3" }, NameRow { 61, "C#3" },
        NameRow { 0, "C-2" }, NameRow { 127, "G8" }, NameRow { 11, "B-2" },
        // Below 0 the octaves continue downwards instead of indexing the table
        // with a negative remainder.
        NameRow { -1, "B-3" }, NameRow { -12, "C-3" }, NameRow { -13, "B-4" },
        // The extremes of int neither overflow nor leave the table.
        NameRow { std::numeric_limits<int>::max(), "G178956968" },
        NameRow { std::numeric_limits<int>::min(), "E-178956973" }));

    //==============================================================================
    struct ParseRow
    {
        double startFrequency;
        const char* text;
        bool named;
        double frequency;
    };

    void PrintTo (const ParseRow& row, std::ostream* os)
    {
        *os << "\"" << row.text << "\" from " << row.startFrequency << " Hz";
    }

    class NoteNameParsing : public ::testing::TestWithParam<ParseRow> {};

    TEST_P (NoteNameParsing, ReadsTheNoteOrLeavesTheFrequency)
    {
        const auto& row = GetParam();
        auto frequency = row.startFrequency;

        EXPECT_EQ (mxq::frequencyFromNoteName (frequency, row.text), row.named);
        EXPECT_NEAR (frequency, row.frequency, 0.01);
    }

    INSTANTIATE_TEST_SUITE_P (NoteHelpers, NoteNameParsing, ::testing::Values (
        // Case and spaces do not matter.
        ParseRow { 100.0, "A3",  true, 440.0 },
        ParseRow { 100.0, "a3",  true, 440.0 },
        ParseRow { 100.0, "A 3", true, 440.0 },
        ParseRow { 100.0, "c3",  true, 261.63 },
        // Sharps and flats, flats in either case.
        ParseRow { 100.0, "Eb4", true, 622.25 },
        ParseRow { 100.0, "D#4", true, 622.25 },
        ParseRow { 440.0, "Bb2", true, 233.08 },
        ParseRow { 440.0, "a#2", true, 233.08 },
        ParseRow { 100.0, "C-1", true, 16.35 },
        ParseRow { 100.0, "G9",  true, 25087.71 },
        // Outside octaves -1 to 9, or no octave: the incoming frequency's octave.
        ParseRow { 440.0, "C-2", true, 261.63 },
        ParseRow { 440.0, "C10", true, 261.63 },
        ParseRow { 440.0, "F#",  true, 369.99 },
        ParseRow { 100.0, "A",   true, 110.0 },
        ParseRow { 100.0, "A-",  true, 110.0 },       // a lone minus sign is no octave
        // Octave numbers far too big for an int are out of range, not overflow.
        ParseRow { 100.0, "A99999999999999999999",  true, 110.0 },
        ParseRow { 100.0, "A-99999999999999999999", true, 110.0 },
        // The incoming frequency may lie on no note at all.
        ParseRow { 0.0,   "A",  true, 0.0 },
        ParseRow { 1.0,   "A",  true, 1.71875 },
        // Not note names.
        ParseRow { 440.0, "E#3", false, 440.0 },
        ParseRow { 440.0, "Cb3", false, 440.0 },
        ParseRow { 440.0, "H3",  false, 440.0 },
        ParseRow { 440.0, "",    false, 440.0 },
        ParseRow { 440.0, "12",  false, 440.0 },
        ParseRow { 440.0, "A#b3", false, 440.0 }));
}
