namespace mxq
{

namespace
{
    constexpr const char* sharpNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Upper case, because typed names are upper-cased before they are compared.
    constexpr const char* flatNames[]  { "C", "DB", "D", "EB", "E", "F", "GB", "G", "AB", "A", "BB", "B" };

    // Far beyond any audible note, small enough for int arithmetic on octaves.
    constexpr double noteLimit = 1.0e6;

    // Zero gives -inf and negative or NaN input gives NaN; both end at the
    // lower bound so nothing downstream rounds a non-finite number to int.
    double boundedMidiNote (double frequency)
    {
        const auto note = midiNoteFromFrequency (frequency);

        if (! (note > -noteLimit))
            return -noteLimit;

        return note < noteLimit ? note : noteLimit;
    }

    // Reads a leading minus sign and digits, as JUCE's integer parsing does,
    // but gives up on numbers far outside any octave instead of overflowing.
    std::optional<int> readOctave (const juce::String& octaveText)
    {
        auto p = octaveText.getCharPointer();
        const bool negative = (*p == '-');

        if (negative)
            ++p;

        int value = 0;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
        {
            value = value * 10 + (int) (*p - '0');

            if (value > 1000)
                return std::nullopt;
        }

        return negative ? -value : value;
    }
}

double midiNoteFromFrequency (double frequency)
{
    return 69.0 + 12.0 * std::log2 (frequency / 440.0);
}

int nearestMidiNote (double frequency)
{
    return (int) std::round (boundedMidiNote (frequency));
}

int octaveOfFrequency (double frequency)
{
    return nearestMidiNote (frequency) / 12 - 2;
}

int centsFromNearestNote (double frequency)
{
    const auto note = boundedMidiNote (frequency);
    return (int) std::round (std::abs ((note - std::round (note)) * 100.0));
}

juce::String noteNameFromMidiNote (int note)
{
    // Floor division, so that notes below 0 continue the octaves downwards
    // instead of indexing the table with a negative remainder.
    // Written so that no step overflows, even for the extremes of int.
    const auto index = ((note % 12) + 12) % 12;
    const auto octave = (note >= 0 ? note / 12 : -((-(note + 1)) / 12) - 1) - 2;
    return juce::String (sharpNames[index]) + juce::String (octave);
}

bool frequencyFromNoteName (double& frequency, const juce::String& text)
{
    const auto kept = text.toUpperCase().retainCharacters ("ABCDEFG#b-0123456789");
    const auto octaveText = kept.retainCharacters ("-0123456789");

    auto octave = readOctave (octaveText);

    if (! octaveText.containsAnyOf ("0123456789") || ! octave.has_value() || *octave < -1 || *octave > 9)
        octave = octaveOfFrequency (frequency);

    const auto noteText = kept.dropLastCharacters (octaveText.length());

    for (int index = 0; index < 12; ++index)
    {
        if (noteText == sharpNames[index] || noteText == flatNames[index])
        {
            const auto note = index + 12 * (*octave + 2);
            frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
            return true;
        }
    }

    return false;
}

} // namespace mxq
