// Terminal key bytes to platform key codes. The sequences covered are the ones
// common terminals send: CSI and SS3 cursor keys, the "n~" editing and function
// keys, the console's "[[A" function keys, and UTF-8 letters of the PC set.
#include "platform/terminal/key_decoder.h"

#include "platform/services/platform.h"
#include "platform/terminal/text_glyphs.h"

namespace platform {

namespace {

constexpr char kEscapeByte = 27;
// Longer sequences are noise: they are dropped rather than kept waiting.
constexpr std::size_t kLongestSequence = 32;

struct LetterKey {
    char letter;
    int scanCode;
};
// The final letter of "ESC [ ... letter" and "ESC O letter".
constexpr LetterKey kLetterKeys[] = {
    {'A', keys::kScanUp},   {'B', keys::kScanDown}, {'C', keys::kScanRight},
    {'D', keys::kScanLeft}, {'H', keys::kScanHome}, {'F', keys::kScanEnd},
    {'P', keys::kScanF1},   {'Q', keys::kScanF1 + 1}, {'R', keys::kScanF1 + 2},
    {'S', keys::kScanF1 + 3},
};

struct NumberKey {
    int number;
    int scanCode;
};
// The number of "ESC [ number ~".
constexpr NumberKey kTildeKeys[] = {
    {1, keys::kScanHome},      {2, keys::kScanInsert},   {3, keys::kScanDelete},
    {4, keys::kScanEnd},       {5, keys::kScanPageUp},   {6, keys::kScanPageDown},
    {7, keys::kScanHome},      {8, keys::kScanEnd},      {11, keys::kScanF1},
    {12, keys::kScanF1 + 1},   {13, keys::kScanF1 + 2},  {14, keys::kScanF1 + 3},
    {15, keys::kScanF1 + 4},   {17, keys::kScanF1 + 5},  {18, keys::kScanF1 + 6},
    {19, keys::kScanF1 + 7},   {20, keys::kScanF1 + 8},  {21, keys::kScanF1 + 9},
    {23, keys::kScanF11},      {24, keys::kScanF12},
};

// One decoded piece of input: how many bytes it takes (0: unfinished) and the
// key it makes ("" for bytes that make none).
struct Piece {
    std::size_t length = 0;
    std::string key;
};

std::string letterKey(char letter) {
    for (const auto& entry : kLetterKeys)
        if (entry.letter == letter) return keys::extended(entry.scanCode);
    return "";
}

std::string tildeKey(int number) {
    for (const auto& entry : kTildeKeys)
        if (entry.number == number) return keys::extended(entry.scanCode);
    return "";
}

// The first parameter of a CSI sequence ("5" of "5;3~"), -1 when there is none.
int firstParameter(std::string_view parameters) {
    int number = -1;
    for (char c : parameters) {
        if (c < '0' || c > '9') break;
        number = (number < 0 ? 0 : number * 10) + (c - '0');
        if (number > 1000) return -1;
    }
    return number;
}

Piece controlSequence(std::string_view s, std::size_t at) {
    std::size_t i = at + 2;
    if (i < s.size() && s[i] == '[') {  // the console's F1 to F5: ESC [ [ A to E
        if (i + 1 >= s.size()) return {};
        char letter = s[i + 1];
        std::string key = letter >= 'A' && letter <= 'E' ? keys::extended(keys::kScanF1 + (letter - 'A')) : "";
        return {4, key};
    }
    std::size_t j = i;
    while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x3F) ++j;
    if (j - at > kLongestSequence) return {j - at, ""};
    if (j >= s.size()) return {};
    char final = s[j];
    if (final < 0x40 || final > 0x7E) return {j - at, ""};
    std::string_view parameters = s.substr(i, j - i);
    std::string key = final == '~' ? tildeKey(firstParameter(parameters)) : letterKey(final);
    return {j - at + 1, key};
}

Piece escapeSequence(std::string_view s, std::size_t at) {
    if (at + 1 >= s.size()) return {};
    char next = s[at + 1];
    if (next == '[') return controlSequence(s, at);
    if (next == 'O') {
        if (at + 2 >= s.size()) return {};
        return {3, letterKey(s[at + 2])};
    }
    // Escape followed by anything else (Alt+letter, Escape twice): the Escape
    // stands alone and what follows is read on its own.
    return {1, std::string(1, kEscapeByte)};
}

Piece utf8Letter(std::string_view s, std::size_t at) {
    auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF7 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF7) return {1, ""};
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= s.size()) return {};
        auto byte = static_cast<unsigned char>(s[at + k]);
        if ((byte & 0xC0) != 0x80) return {k, ""};
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    auto pc = pcCharacter(codePoint);
    return {length, pc ? std::string(1, static_cast<char>(*pc)) : ""};
}

Piece pieceAt(std::string_view s, std::size_t at) {
    auto byte = static_cast<unsigned char>(s[at]);
    if (byte == kEscapeByte) return escapeSequence(s, at);
    if (byte >= 0x80) return utf8Letter(s, at);
    return {1, plainByteKey(byte)};
}

}  // namespace

std::string plainByteKey(unsigned char byte) {
    if (byte == '\r' || byte == '\n') return std::string(1, keys::kEnter);
    if (byte == 127 || byte == 8) return std::string(1, keys::kBackspace);
    if (byte == 0) return "";  // would read as the start of an extended key
    return std::string(1, static_cast<char>(byte));
}

std::vector<std::string> KeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    return decode(false);
}

std::vector<std::string> KeyDecoder::flush() { return decode(true); }

std::vector<std::string> KeyDecoder::decode(bool final) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < pending_.size()) {
        Piece piece = pieceAt(pending_, at);
        if (piece.length == 0) {
            if (!final) break;
            // Nothing more is coming: an unfinished sequence's first byte is
            // taken alone (an Escape is a key, a broken letter is not).
            piece = {1, pending_[at] == kEscapeByte ? std::string(1, kEscapeByte) : ""};
        }
        if (!piece.key.empty()) found.push_back(piece.key);
        at += piece.length;
    }
    pending_.erase(0, at);
    return found;
}

}  // namespace platform
