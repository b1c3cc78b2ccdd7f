// The text screen as plain lines.
#include "platform/terminal/line_printer.h"

#include <gtest/gtest.h>

namespace {

using platform::LinePrinter;
using platform::Screen;

// Row and column count from 0. Only the given characters are replaced, so the rest of the row
// keeps its old text, and the version goes up once per call.
void put(Screen& screen, int row, int column, const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        screen.cells[row * platform::kTextColumns + column + static_cast<int>(k)].character = text[k];
    ++screen.version;
}

TEST(LinePrinter, ChangedRowsComeInRowOrderWithoutTrailingBlanks) {
    Screen screen;
    LinePrinter printer;
    EXPECT_EQ(printer.changedRows(screen), "") << "a blank screen prints nothing";
    put(screen, 3, 0, "third   ");
    put(screen, 1, 2, "first ");
    put(screen, 24, 79, "z");
    // The rows were written in the order 3, 1, 24 but come out from top to bottom. Leading blanks
    // are kept: the z in the last column has 79 of them.
    EXPECT_EQ(printer.changedRows(screen), "  first\nthird\n" + std::string(79, ' ') + "z\n");
    EXPECT_EQ(printer.changedRows(screen), "");
}

TEST(LinePrinter, TypingEchoedAfterAPromptIsNotRepeated) {
    Screen screen;
    LinePrinter printer;
    put(screen, 0, 0, "Number? ");
    EXPECT_EQ(printer.changedRows(screen), "Number?\n");
    // Lands right behind "Number? ", so the row merely grows, and the reader of the lines typed
    // that text himself.
    put(screen, 0, 8, "25");
    EXPECT_EQ(printer.changedRows(screen), "");
    // Turns "25" into "2". A row that shrinks back towards the prompt is not printed again either.
    put(screen, 0, 9, " ");  // Backspace
    EXPECT_EQ(printer.changedRows(screen), "");
    put(screen, 1, 0, "Redo from start");
    put(screen, 2, 0, "Number? ");
    EXPECT_EQ(printer.changedRows(screen), "Redo from start\nNumber?\n");
}

TEST(LinePrinter, ARowOverwrittenWithOtherTextIsPrintedAgain) {
    Screen screen;
    LinePrinter printer;
    put(screen, 5, 0, "Tips on delay:");
    // The result is not needed, but the call makes the printer remember the row that the next text
    // replaces.
    printer.changedRows(screen);
    // The blanks wipe the tail of the longer text before, which would otherwise remain behind
    // "Error".
    put(screen, 5, 0, "Error         ");
    EXPECT_EQ(printer.changedRows(screen), "Error\n");
    put(screen, 5, 0, "     ");
    EXPECT_EQ(printer.changedRows(screen), "\n") << "a row gone blank is a change too";
}

TEST(LinePrinter, TheGraphicsScreenHasNoLines) {
    Screen screen;
    screen.mode = platform::ScreenMode::graphics;
    put(screen, 0, 0, "hidden");
    LinePrinter printer;
    EXPECT_EQ(printer.changedRows(screen), "");
}

}  // namespace
