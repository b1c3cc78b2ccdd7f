// Music strings: the notes a playTune text stands for. The whole text is read
// before anything plays, so a malformed string plays nothing.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

struct TuneNote {
    double frequencyHz = 0;  // 0 for a rest
    double lengthMs = 0;     // the note's whole length
    double soundingMs = 0;   // the part of it that sounds; the rest is silent
};

// The notes of a music string, or nothing when it is malformed (an unknown
// letter, a number out of range, a missing number after L, O, T, P or N).
//
//   A-G      a note of the current octave; "#" or "+" after it a semitone up,
//            "-" down; then an optional length (1-64) for this note only
//   N n      note n (1-84, seven octaves of twelve from C of octave 0); 0 rests
//   L n      length of the following notes: 1/n of a whole note (1-64)
//   O n      octave (0-6); "<" and ">" one down and up, kept within 0-6
//   T n      tempo, quarter notes a minute (32-255)
//   P n      a rest of 1/n of a whole note (1-64)
//   .        after a note or rest: half as long again (repeatable)
//   MN ML MS each note sounds 7/8, all, 3/4 of its length; MF MB accepted
//
// Blanks are ignored and letters may be in either case. Start: octave 4,
// length 4, tempo 120, MN. Octave n starts at C = 1046.50 x 2^(n-4) Hz, with
// twelve equal semitones to the octave.
std::optional<std::vector<TuneNote>> parseTune(std::string_view text);

// The frequency of note n counted from C of octave 0 (n = 0); may be below 0
// or beyond the last octave by a semitone.
double noteFrequency(int semitonesFromC0);

}  // namespace platform
