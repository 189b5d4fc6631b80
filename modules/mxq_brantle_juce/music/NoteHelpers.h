#pragma once

namespace mxq
{

/*  Conversions between frequencies in Hz, MIDI note numbers, note names and
    cents, with A = 440 Hz = MIDI note 69, twelve equal-tempered notes per
    octave, and MIDI note 60 named C3 (note 0 lies in octave -2).

    Frequencies that are zero, negative or not finite have no note; the
    functions below still return bounded numbers for them rather than
    overflowing, so callers that show note names should check the frequency
    first.
*/

/** 69 + 12 * log2 (frequency / 440): fractional for frequencies between notes. */
double midiNoteFromFrequency (double frequency);

/** The nearest MIDI note, halves rounded away from zero. Bounded to +/- one
    million, which also covers frequencies without a note.
*/
int nearestMidiNote (double frequency);

/** The octave of the nearest note, by integer division truncating toward zero. */
int octaveOfFrequency (double frequency);

/** How far the frequency lies from its nearest note: 0 to 50 cents. */
int centsFromNearestNote (double frequency);

/** "C3" for 60, "A3" for 69, "C#3" for 61. Notes below 0 are named in the
    octaves below -2 ("B-3" for -1).
*/
juce::String noteNameFromMidiNote (int note);

/** Reads a note name such as "A3", "a 3", "Bb2", "D#4" or "F#" (no octave: the
    octave of the incoming frequency). Accepted octaves are -1 to 9; outside
    them the note is taken in the incoming frequency's octave.
    Returns true and replaces frequency when the text names a note; otherwise
    returns false and leaves frequency alone.
*/
bool frequencyFromNoteName (double& frequency, const juce::String& text);

} // namespace mxq
