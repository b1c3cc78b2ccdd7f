// The terminal's key bytes to platform key codes.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "platform/services/platform.h"

namespace {

using platform::KeyDecoder;
using platform::keys::extended;

// The parentheses matter: with braces this would be a string of two characters, the first with the
// value 1.
std::string ch(char c) { return std::string(1, c); }

struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

TEST(KeyDecoder, BytesAndSequencesGiveThePlatformsCodes) {
    // Each row gives the bytes and the keys expected from them, in order. The NUL row passes its
    // length, because a plain literal would end at the zero byte. In the modifier row, the ;5 in
    // ESC [1;5A is read and dropped, leaving the arrow's 72. The euro sign's three bytes give no
    // key at all, and the "!" after them still comes through.
    const Case cases[] = {
        {"letters and digits", "a2,", {"a", "2", ","}},
        {"carriage return is Enter", "\r", {ch(13)}},
        {"line feed is Enter", "\n", {ch(13)}},
        {"DEL is Backspace", "\x7f", {ch(8)}},
        {"^H is Backspace", "\b", {ch(8)}},
        {"Ctrl+C passes as its byte", "\x03", {ch(3)}},
        {"NUL is no key", std::string("\0x", 2), {"x"}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[D\x1b[C", {extended(72), extended(80), extended(75), extended(77)}},
        {"SS3 arrows", "\x1bOA\x1bOD", {extended(72), extended(75)}},
        {"home and end both ways", "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH", {extended(71), extended(79), extended(71), extended(79), extended(71)}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {extended(82), extended(83), extended(73), extended(81)}},
        {"F1 to F4 by SS3", "\x1bOP\x1bOS", {extended(59), extended(62)}},
        {"F5, F10, F11, F12", "\x1b[15~\x1b[21~\x1b[23~\x1b[24~", {extended(63), extended(68), extended(133), extended(134)}},
        {"console F1 and F5", "\x1b[[A\x1b[[E", {extended(59), extended(63)}},
        {"modifiers do not change the key", "\x1b[1;5A\x1b[3;2~", {extended(72), extended(83)}},
        {"unknown sequences are dropped", "\x1b[99~\x1b[Zq", {"q"}},
        {"Escape before a letter stands alone", "\x1bx", {ch(27), "x"}},
        {"two Escapes", "\x1b\x1b[A", {ch(27), extended(72)}},
        {"a UTF-8 letter of the PC set", "\xc3\xa9", {ch(static_cast<char>(130))}},
        {"a UTF-8 letter outside it", "\xe2\x82\xac!", {"!"}},
        {"a stray continuation byte", "\x80z", {"z"}},
    };
    for (const auto& c : cases) {
        // A new decoder for each row keeps an unfinished sequence from spilling into the next.
        // That waiting is false afterwards shows the bytes were used up.
        KeyDecoder decoder;
        EXPECT_EQ(decoder.feed(c.bytes), c.keys) << c.name;
        EXPECT_FALSE(decoder.waiting()) << c.name;
    }
}

TEST(KeyDecoder, ASequenceSplitOverReadsIsOneKey) {
    const std::string sequence = "\x1b[15~";
    // Tries each cut that leaves bytes on both sides. At 3, for example, the first read is ESC [1
    // and the second 5~. The first part must give no key, not even Escape, and the rest must give
    // F5 alone.
    for (std::size_t split = 1; split < sequence.size(); ++split) {
        KeyDecoder decoder;
        EXPECT_TRUE(decoder.feed(sequence.substr(0, split)).empty()) << split;
        EXPECT_TRUE(decoder.waiting()) << split;
        EXPECT_EQ(decoder.feed(sequence.substr(split)), std::vector<std::string>{extended(63)}) << split;
    }
}

TEST(KeyDecoder, ALoneEscapeIsTheEscapeKeyOnceNothingFollows) {
    KeyDecoder decoder;
    // feed cannot tell the Escape key from the start of a sequence, so it holds the byte back. The
    // caller has to call flush once nothing more has come.
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_TRUE(decoder.waiting());
    EXPECT_EQ(decoder.flush(), std::vector<std::string>{ch(27)});
    EXPECT_FALSE(decoder.waiting());

    // An unfinished sequence: the Escape, then its bytes as typed.
    EXPECT_TRUE(decoder.feed("\x1b[").empty());
    // The two held bytes come out as two separate keys, and the decoder had already been flushed
    // once, so it can be used again afterwards.
    EXPECT_EQ(decoder.flush(), (std::vector<std::string>{ch(27), "["}));
}

TEST(KeyDecoder, EndlessSequencesDoNotPileUp) {
    KeyDecoder decoder;
    // A hundred digits and no final byte: the decoder must give up by itself instead of holding on
    // to them. The letter after it is then an ordinary key, not the end of the sequence.
    decoder.feed("\x1b[" + std::string(100, '1'));
    EXPECT_FALSE(decoder.waiting());
    EXPECT_EQ(decoder.feed("a"), std::vector<std::string>{"a"});
}

}  // namespace
