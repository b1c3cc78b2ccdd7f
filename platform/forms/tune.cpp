// The music-string reader; see tune.h for the notation.
#include "platform/forms/tune.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace platform {

namespace {

// Turns a music string into notes with frequencies and lengths. A TuneReader serves one text: its
// constructor drops blanks and raises letters to upper case, then read() runs one command after
// another, each moving at_ past what it used. Octave, length, tempo and style carry over to later
// notes, and both notes and rests end in addNote. The first command that fails discards the notes
// gathered so far.
constexpr double kOctaveFourC = 1046.50;
constexpr int kLastOctave = 6;
// As long as the longest tone playTone takes: 65535 ticks.
constexpr double kLongestNoteMs = 65535 * 1000.0 / 18.2;
// C, D, E, F, G, A, B against A to G.
constexpr std::array<int, 7> kSemitoneOfLetter{9, 11, 0, 2, 4, 5, 7};

struct Style {
    char letter;
    double soundingFraction;
};
constexpr std::array<Style, 3> kStyles{{{'N', 7.0 / 8.0}, {'L', 1.0}, {'S', 3.0 / 4.0}}};

// Reads the string with its state: octave, length, tempo and style.
class TuneReader {
public:
    explicit TuneReader(std::string_view text) {
        for (char c : text)
            if (c != ' ') text_ += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }

    std::optional<std::vector<TuneNote>> read() {
        while (at_ < text_.size())
            if (!readCommand()) return std::nullopt;
        return std::move(notes_);
    }

private:
    bool readCommand() {
        char c = text_[at_++];
        if (c >= 'A' && c <= 'G') return readNote(c);
        switch (c) {
            case 'N': return readNumberedNote();
            case 'L': return readSetting(length_, 1, 64);
            case 'O': return readSetting(octave_, 0, kLastOctave);
            case 'T': return readSetting(tempo_, 32, 255);
            case 'P': return readRest();
            case 'M': return readStyle();
            case '<': octave_ = std::max(0, octave_ - 1); return true;
            case '>': octave_ = std::min(kLastOctave, octave_ + 1); return true;
            default: return false;
        }
    }

    bool readNote(char letter) {
        // In octave 4 an A is 4 * 12 + 9 = 57 semitones above C of octave 0, which noteFrequency
        // turns into about 1760 Hz.
        int semitone = octave_ * 12 + kSemitoneOfLetter[letter - 'A'];
        // The sign may lead out of the octave: "B#" is the C above, and "C-" in octave 0 is
        // semitone -1.
        if (at_ < text_.size() && (text_[at_] == '#' || text_[at_] == '+')) ++semitone, ++at_;
        else if (at_ < text_.size() && text_[at_] == '-') --semitone, ++at_;
        int length = length_;
        // The length is optional, so readNumber is called only at a digit; the local copy keeps
        // length_ for the notes that follow.
        if (nextIsDigit() && !readNumber(length, 1, 64)) return false;
        return addNote(noteFrequency(semitone), length);
    }

    bool readNumberedNote() {
        int note = 0;
        if (!readNumber(note, 0, 84)) return false;
        // Numbered notes start at 1, so "N49" is semitone 48, the C of octave 4.
        return addNote(note == 0 ? 0 : noteFrequency(note - 1), length_);
    }

    bool readRest() {
        int length = 0;
        if (!readNumber(length, 1, 64)) return false;
        return addNote(0, length);
    }

    bool readStyle() {
        if (at_ >= text_.size()) return false;
        char c = text_[at_++];
        if (c == 'F' || c == 'B') return true;
        for (const Style& style : kStyles)
            if (style.letter == c) {
                soundingFraction_ = style.soundingFraction;
                return true;
            }
        return false;
    }

    bool readSetting(int& setting, int low, int high) { return readNumber(setting, low, high); }

    bool nextIsDigit() const { return at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])); }

    // A number that must be there and within [low, high].
    bool readNumber(int& value, int low, int high) {
        if (!nextIsDigit()) return false;
        long number = 0;
        while (nextIsDigit()) {
            // The cap keeps a long row of digits from overflowing and lies above the limits used
            // here, so a capped number is refused.
            number = std::min(number * 10 + (text_[at_++] - '0'), 1000000L);
        }
        if (number < low || number > high) return false;
        value = static_cast<int>(number);
        return true;
    }

    // False for a note made longer by its dots than any tone may last.
    bool addNote(double frequencyHz, int length) {
        // Four quarter notes make a whole one: at tempo 120 a length of 4 lasts 240000 / 120 / 4 =
        // 500 ms, and one dot makes it 750.
        double lengthMs = 4.0 * 60000.0 / tempo_ / length;
        while (at_ < text_.size() && text_[at_] == '.') {
            lengthMs *= 1.5;
            ++at_;
            if (lengthMs > kLongestNoteMs) return false;
        }
        double sounding = frequencyHz > 0 ? lengthMs * soundingFraction_ : 0;
        notes_.push_back({frequencyHz, lengthMs, sounding});
        return true;
    }

    std::string text_;
    std::size_t at_ = 0;
    int octave_ = 4;
    int length_ = 4;
    int tempo_ = 120;
    double soundingFraction_ = 7.0 / 8.0;
    std::vector<TuneNote> notes_;
};

}  // namespace

double noteFrequency(int semitonesFromC0) {
    // Semitone 48 is the C of octave 4, four octaves of twelve up; twelve semitones more double
    // the frequency.
    return kOctaveFourC * std::pow(2.0, (semitonesFromC0 - 48) / 12.0);
}

std::optional<std::vector<TuneNote>> parseTune(std::string_view text) { return TuneReader(text).read(); }

}  // namespace platform
