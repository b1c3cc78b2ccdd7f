// Screen modes, the text cursor, wrapping, scrolling and printing on both screens.
#include <gtest/gtest.h>

#include <string>

#include "platform_fixture.h"
#include "support/screen_text.h"

namespace {

using platform_testing::PlatformTest;
using platform::ScreenMode;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class Text : public PlatformTest {};

TEST_F(Text, StartsOnTheTextScreenInColourSeven) {
    EXPECT_EQ(screen().mode, ScreenMode::text);
    EXPECT_EQ(io.textColour(), 7);
    EXPECT_EQ(io.cursorRow(), 1);
    EXPECT_EQ(io.cursorColumn(), 1);
}

// Four mode calls are made but only two change the mode. The calls that ask for the mode already
// set still clear the screen and send the cursor home, yet leave no event with the backend.
TEST_F(Text, ModeChangesClearAndAreRecordedOnlyWhenTheyHappen) {
    io.printString("hello");
    io.setTextScreen();
    EXPECT_EQ(textRow(1), "");
    io.setGraphicsScreen();
    io.plotPixel(5, 5, 9);
    io.locateCursor(3, 3);
    io.setGraphicsScreen();
    EXPECT_EQ(countPixels(0), platform::kScreenWidth * platform::kScreenHeight);
    EXPECT_EQ(io.cursorRow(), 1);
    EXPECT_EQ(io.cursorColumn(), 1);
    io.setTextScreen();
    ASSERT_EQ(backend.events.size(), 2u);
    EXPECT_EQ(backend.events[0].second, "screen graphics");
    EXPECT_EQ(backend.events[1].second, "screen text");
}

TEST_F(Text, ClearScreenClearsOnlyTheCurrentScreen) {
    io.setGraphicsScreen();
    io.fillBox(0, 0, 319, 199, 4);
    io.locateCursor(5, 6);
    io.clearScreen();
    EXPECT_EQ(countPixels(0), platform::kScreenWidth * platform::kScreenHeight);
    EXPECT_EQ(io.cursorRow(), 1);
    EXPECT_EQ(io.cursorColumn(), 1);
    EXPECT_EQ(screen().mode, ScreenMode::graphics);
}

TEST_F(Text, TextScreenCellsTakeTheColourModSixteen) {
    // 20 mod 16 is 4, the colour both cells must hold.
    io.setTextColour(20);
    io.printString("Hi");
    EXPECT_EQ(textRow(1), "Hi");
    EXPECT_EQ(screen().cell(0, 0).colour, 4);
    EXPECT_EQ(screen().cell(0, 1).colour, 4);
    EXPECT_EQ(io.cursorColumn(), 3);
}

TEST_F(Text, GraphicsCharactersFillTheirCell) {
    io.setGraphicsScreen();
    io.fillBox(0, 0, 319, 199, 9);
    io.setTextColour(14);
    io.locateCursor(2, 3);
    io.printString("A");
    const auto& glyph = platform::glyph8x8('A');
    // Row 2, column 3 has its top left pixel at x = (3 - 1) * 8 = 16, y = (2 - 1) * 8 = 8. The
    // highest bit of a glyph row is its leftmost pixel. Bits not set must be 0, not the 9 of the
    // box: a character paints its whole cell.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixel(16 + x, 8 + y), (glyph[y] & (0x80 >> x)) ? 14 : 0) << x << "," << y;
    // The pixels just left of, right of and below the cell keep the box's colour.
    EXPECT_EQ(pixel(15, 8), 9);
    EXPECT_EQ(pixel(24, 8), 9);
    EXPECT_EQ(pixel(16, 16), 9);
}

TEST_F(Text, LocateCursorBounds) {
    io.locateCursor(25, 80);
    EXPECT_EQ(io.cursorRow(), 25);
    EXPECT_EQ(io.cursorColumn(), 80);
    // Both 1.5 and 2.5 round to 2.
    io.locateCursor(1.5, 2.5);  // ties to even
    EXPECT_EQ(io.cursorRow(), 2);
    EXPECT_EQ(io.cursorColumn(), 2);
    // The range is checked after rounding: 0.4 becomes row 0 and is refused.
    const std::pair<double, double> bad[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {0.4, 1}, {-3, -3}};
    for (auto [row, column] : bad) EXPECT_FAILURE(io.locateCursor(row, column), "Illegal function call");
    io.setGraphicsScreen();
    // Column 41 is within the text screen's 80 but past the graphics screen's 40.
    io.locateCursor(25, 40);
    EXPECT_FAILURE(io.locateCursor(1, 41), "Illegal function call");
}

TEST_F(Text, TextColourBounds) {
    // The colour is kept as given, not reduced to 15; only the cells take it mod 16. A refused
    // call leaves the earlier colour in place.
    io.setTextColour(255);
    EXPECT_EQ(io.textColour(), 255);
    EXPECT_FAILURE(io.setTextColour(256), "Illegal function call");
    EXPECT_FAILURE(io.setTextColour(-1), "Illegal function call");
    EXPECT_EQ(io.textColour(), 255);
}

struct WrapCase {
    ScreenMode mode;
    int columns;
};

// Runs each wrapping test once a screen. The text screen is the one a program starts on, so only
// the graphics case has to switch.
class Wrapping : public PlatformTest, public ::testing::WithParamInterface<WrapCase> {
protected:
    void SetUp() override {
        if (GetParam().mode == ScreenMode::graphics) io.setGraphicsScreen();
    }
};

TEST_P(Wrapping, LastColumnLeavesTheCursorPastTheEnd) {
    int columns = GetParam().columns;
    // A full row does not wrap yet: the cursor stays on row 1 until something more is printed.
    io.printString(std::string(columns, 'x'));
    EXPECT_EQ(io.cursorRow(), 1);
    io.printString("", true);  // moves one row only
    EXPECT_EQ(io.cursorRow(), 2);
    EXPECT_EQ(io.cursorColumn(), 1);
    // The first 80 or 40 characters fill row 2 and the one left over goes to row 3, column 1,
    // leaving the cursor in column 2.
    io.printString(std::string(columns + 1, 'y'));
    EXPECT_EQ(io.cursorRow(), 3);
    EXPECT_EQ(io.cursorColumn(), 2);
}

TEST_P(Wrapping, BelowTheLastRowTheScreenScrolls) {
    io.setTextColour(15);
    // Two scrolls happen in all. A goes on row 24 and B on row 25; the first scroll makes room for
    // C on row 25, and the second for E, so A ends two rows up on row 22.
    io.locateCursor(24, 1);
    io.printString("A", true);
    io.printString("B", true);  // the cursor is on row 25 now, below it comes row 26
    EXPECT_EQ(io.cursorRow(), 25);
    io.printString("C");
    EXPECT_EQ(io.cursorRow(), 25);
    io.locateCursor(25, GetParam().columns);
    io.printString("DE");  // E wraps below the last row
    EXPECT_EQ(io.cursorRow(), 25);
    EXPECT_EQ(io.cursorColumn(), 2);
    // Rows now: 22 A, 23 B, 24 C...D, 25 E.
    if (GetParam().mode == ScreenMode::text) {
        EXPECT_EQ(textRow(22), "A");
        EXPECT_EQ(textRow(23), "B");
        // C is in column 1 and D in column 80, with 78 blanks between.
        EXPECT_EQ(textRow(24), "C" + std::string(78, ' ') + "D");
        EXPECT_EQ(textRow(25), "E");
    } else {
        // The graphics screen is checked by the characters drawn on it, in the colour set at the
        // start. D is in column 40, the last one here.
        EXPECT_TRUE(testing_support::printedAt(screen(), 22, 1, "A", 15));
        EXPECT_TRUE(testing_support::printedAt(screen(), 23, 1, "B", 15));
        EXPECT_TRUE(testing_support::printedAt(screen(), 24, 1, "C", 15));
        EXPECT_TRUE(testing_support::printedAt(screen(), 24, 40, "D", 15));
        EXPECT_TRUE(testing_support::printedAt(screen(), 25, 1, "E", 15));
        // The row scrolled in must be blank after E.
        EXPECT_TRUE(testing_support::printedAt(screen(), 25, 2, " ", 15));
    }
}

INSTANTIATE_TEST_SUITE_P(BothScreens, Wrapping,
                         ::testing::Values(WrapCase{ScreenMode::text, 80}, WrapCase{ScreenMode::graphics, 40}));

TEST_F(Text, PrintNumberUsesTheNumberForm) {
    // A number that is not negative has a space where the minus sign would be, and a space follows
    // each number: " 400 " and then "-3".
    io.printNumber(400.0f);
    io.printNumber(std::int32_t{-3}, true);
    io.printNumber(0.5f);
    EXPECT_EQ(textRow(1), " 400 -3");
    EXPECT_EQ(textRow(2), " .5");
    // " .5 " takes four columns with its closing space, so the cursor is in column 5.
    EXPECT_EQ(io.cursorColumn(), 5);
}

TEST_F(Text, PrintingBumpsTheVersion) {
    // Only growth is asked for, so a print may raise the version by more than one.
    auto before = screen().version;
    io.printString("x");
    EXPECT_GT(screen().version, before);
}

}  // namespace
