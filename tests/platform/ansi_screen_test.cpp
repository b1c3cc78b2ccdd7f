// The text screen on an ANSI terminal: what is written for what changed.
#include "platform/terminal/ansi_screen.h"

#include <gtest/gtest.h>

namespace {

using platform::AnsiScreen;
using platform::Screen;
using platform::ScreenMode;

// The colours are set before the erase because a terminal may fill the erased area with the
// background then in force. After this prefix a cell that is blank on black needs no output.
const std::string kClear = "\x1b[0;37;40m\x1b[2J";

// Rows and columns count from 0 here but from 1 in the cursor sequences, so a cell put at row 2,
// column 5 is expected at "3;6H". The version goes up once for a whole text, and code that changes
// the screen without put has to raise it itself.
void put(Screen& screen, int row, int column, const std::string& text, std::uint8_t colour = 7) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        auto& cell = screen.cells[row * platform::kTextColumns + column + static_cast<int>(k)];
        cell.character = text[k];
        cell.colour = colour;
    }
    ++screen.version;
}

TEST(AnsiScreen, PcColoursMapToAnsiColours) {
    // The PC counts blue as 1 and red as 4, ANSI the other way round, so 1 gives 34 and 4 gives
    // 31. The bright half starts at 90: 14 is 8 + 6, and as 6 gives 33, 14 gives 93.
    const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(platform::ansiForeground(pc), expected[pc]) << pc;
}

TEST(AnsiScreen, TheFirstPictureClearsThenWritesTheCellsThatShow) {
    Screen screen;
    put(screen, 0, 0, "Hi", 14);
    put(screen, 2, 5, "x", 7);
    AnsiScreen ansi;
    EXPECT_EQ(ansi.update(screen, 25, 80), kClear + "\x1b[1;1H\x1b[0;93;40mHi\x1b[3;6H\x1b[0;37;40mx");
    EXPECT_EQ(ansi.update(screen, 25, 80), "") << "nothing changed";
}

TEST(AnsiScreen, OnlyVisibleChangesAreWritten) {
    Screen screen;
    put(screen, 4, 10, "abc", 2);
    AnsiScreen ansi;
    ansi.update(screen, 25, 80);

    put(screen, 4, 11, "X", 2);
    // Only the middle letter differs from the last picture, so "a" and "c" are not sent again. The
    // colour is sent again although the first picture ended in the same one.
    EXPECT_EQ(ansi.update(screen, 25, 80), "\x1b[5;12H\x1b[0;32;40mX");
    put(screen, 4, 12, "c", 12);  // same letter, new colour
    EXPECT_EQ(ansi.update(screen, 25, 80), "\x1b[5;13H\x1b[0;91;40mc");
    put(screen, 4, 10, "a", 2);
    put(screen, 4, 10, " ", 5);  // a blank in any colour looks the same on black
    // What counts is the state at the update, so the "a" put in between leaves no trace. A blank
    // shows no foreground, which is why no colour sequence goes before it.
    EXPECT_EQ(ansi.update(screen, 25, 80), "\x1b[5;11H ");
    put(screen, 9, 0, " ", 3);
    EXPECT_EQ(ansi.update(screen, 25, 80), "");
}

TEST(AnsiScreen, ShortBlankGapsAreWrittenOverAndLongOnesJumped) {
    Screen screen;
    put(screen, 0, 0, "a b       c");
    put(screen, 1, 0, "xq");
    AnsiScreen ansi;
    ansi.update(screen, 25, 80);
    put(screen, 0, 0, "A");
    put(screen, 0, 2, "B");
    put(screen, 0, 10, "C");
    // One blank column between A and B is cheaper to write than a cursor jump, while the seven
    // columns from 3 to 9 are jumped. All three letters share a colour, so it is sent once.
    EXPECT_EQ(ansi.update(screen, 25, 80), "\x1b[1;1H\x1b[0;37;40mA B\x1b[1;11HC");
    put(screen, 1, 0, "X");
    put(screen, 1, 3, "Y");  // what lies between shows a letter: no writing over it
    EXPECT_EQ(ansi.update(screen, 25, 80), "\x1b[2;1H\x1b[0;37;40mX\x1b[2;4HY");
}

TEST(AnsiScreen, CellsBeyondTheTerminalAreLeftOut) {
    Screen screen;
    put(screen, 0, 78, "ab");
    put(screen, 24, 0, "z");
    AnsiScreen ansi;
    // With 24 rows and 79 columns the last cell that fits is row 23, column 78. The "b" in column
    // 79 and the "z" in row 24 fall outside.
    EXPECT_EQ(ansi.update(screen, 24, 79), kClear + "\x1b[1;79H\x1b[0;37;40ma");
}

TEST(AnsiScreen, TheGraphicsScreenShowsNothingAndTheTextScreenComesBackWhole) {
    Screen screen;
    put(screen, 1, 1, "t");
    AnsiScreen ansi;
    ansi.update(screen, 25, 80);
    screen.mode = ScreenMode::graphics;
    screen.pixels[0] = 15;
    ++screen.version;
    // Entering graphics clears the terminal once, and the next update is empty. The clearing also
    // wiped the "t", so the return to text has to write it again although its cell never changed.
    EXPECT_EQ(ansi.update(screen, 25, 80), kClear);
    EXPECT_EQ(ansi.update(screen, 25, 80), "");
    screen.mode = ScreenMode::text;
    ++screen.version;
    EXPECT_EQ(ansi.update(screen, 25, 80), kClear + "\x1b[2;2H\x1b[0;37;40mt");
}

TEST(AnsiScreen, InvalidatingRedrawsEverything) {
    Screen screen;
    put(screen, 3, 3, "q");
    AnsiScreen ansi;
    ansi.update(screen, 25, 80);
    // Without this call the second update would be empty, as neither the cells nor the version
    // changed.
    ansi.invalidate();
    EXPECT_EQ(ansi.update(screen, 25, 80), kClear + "\x1b[4;4H\x1b[0;37;40mq");
}

TEST(AnsiScreen, PcCharactersAreWrittenAsUtf8) {
    Screen screen;
    // Character 219 is the PC's full block, U+2588. The cast is needed because char may be signed.
    put(screen, 0, 0, std::string(1, static_cast<char>(219)));
    AnsiScreen ansi;
    EXPECT_EQ(ansi.update(screen, 25, 80), kClear + "\x1b[1;1H\x1b[0;37;40m\u2588");
}

}  // namespace
