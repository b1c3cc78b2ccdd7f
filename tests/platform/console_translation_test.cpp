// The Windows console's key presses and cells, translated on every system.
#include "platform/terminal/console_translation.h"

#include <gtest/gtest.h>

#include "platform/services/platform.h"

namespace {

using platform::consoleKeyCode;
using platform::keys::extended;

// The count-and-character constructor keeps every code as exactly one byte, including 0x82, which
// lies outside ASCII.
std::string ch(char c) { return std::string(1, c); }

struct KeyCase {
    const char* name;
    std::uint16_t virtualKey;
    char16_t character;
    std::string code;
};

TEST(ConsoleTranslation, KeyPressesGiveThePlatformsCodes) {
    // The same virtual key 0x41 gives "a" or "A", so the character decides for printable keys.
    // Arrows and function keys come with character 0 and go by the virtual key. Delete carries
    // 0x7F and must still give extended(83), so its key has to win over its character. An empty
    // code means the press types nothing, as with a lone Shift or a character that has no PC byte.
    const KeyCase cases[] = {
        {"a letter", 0x41, u'a', "a"},
        {"a shifted letter", 0x41, u'A', "A"},
        {"a digit", 0x32, u'2', "2"},
        {"Enter", 0x0D, u'\r', ch(13)},
        {"Escape", 0x1B, 0x1B, ch(27)},
        {"Backspace", 0x08, 0x08, ch(8)},
        {"Tab", 0x09, u'\t', ch(9)},
        {"Ctrl+C passes as its byte", 0x43, 0x03, ch(3)},
        {"arrows", 0x26, 0, extended(72)},
        {"left arrow", 0x25, 0, extended(75)},
        {"Delete types no DEL", 0x2E, 0x7F, extended(83)},
        {"Page Down", 0x22, 0, extended(81)},
        {"F1", 0x70, 0, extended(59)},
        {"F10", 0x79, 0, extended(68)},
        {"F12", 0x7B, 0, extended(134)},
        {"a PC letter", 0x00, u'é', ch(static_cast<char>(0x82))},
        {"a letter the PC set lacks", 0x00, u'€', ""},
        {"Shift alone", 0x10, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(consoleKeyCode(c.virtualKey, c.character), c.code) << c.name;
}

TEST(ConsoleTranslation, CellsCarryThePcCharacterAndColour) {
    platform::Screen screen;
    screen.cells[0] = {'A', 14};
    // The cast is needed because 0xB0 does not fit a signed char, and braces refuse a narrowing
    // constant.
    screen.cells[1] = {static_cast<char>(0xB0), 1};   // light shade
    screen.cells[80] = {'\0', 15};                    // NUL shows as a blank
    const auto cells = platform::consoleCells(screen);
    EXPECT_EQ(cells[0].character, u'A');
    EXPECT_EQ(cells[0].attributes, 14);
    EXPECT_EQ(cells[1].character, u'░');
    EXPECT_EQ(cells[1].attributes, 1);
    EXPECT_EQ(cells[80].character, u' ');
    // Cell 2 was never written, so this pins what a fresh cell gives: a blank in attribute 7.
    EXPECT_EQ(cells[2].character, u' ');
    EXPECT_EQ(cells[2].attributes, 7);
}

TEST(ConsoleTranslation, TheGraphicsScreenShowsAsBlanks) {
    platform::Screen screen;
    screen.cells[0] = {'A', 14};
    // The mode is set after the cell, so the 'A' is still stored; the translation must ignore it
    // and give attribute 7, not 14.
    screen.mode = platform::ScreenMode::graphics;
    const auto cells = platform::consoleCells(screen);
    EXPECT_EQ(cells[0].character, u' ');
    EXPECT_EQ(cells[0].attributes, 7);
}

}  // namespace
