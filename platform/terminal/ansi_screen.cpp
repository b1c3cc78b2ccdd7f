// Cell-by-cell repaint of the text screen on an ANSI terminal. The background
// is always black, so blanks look alike whatever their colour: only visible
// differences are written.
#include "platform/terminal/ansi_screen.h"

#include "platform/terminal/text_glyphs.h"

namespace platform {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Everything reset, black background, the screen cleared.
constexpr const char* kClear = "\x1b[0;37;40m\x1b[2J";

bool isBlank(char c) {
    auto code = static_cast<unsigned char>(c);
    return code == ' ' || code == 0 || code == 255;
}

bool looksAlike(const TextCell& a, const TextCell& b) {
    if (isBlank(a.character) && isBlank(b.character)) return true;
    return a.character == b.character && a.colour == b.colour;
}

std::string moveTo(int row, int column) {  // from 0
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

std::string colourCode(int pcColour) {
    return "\x1b[0;" + std::to_string(ansiForeground(pcColour)) + ";40m";
}

}  // namespace

// A short stretch of cells that show blank is cheaper to write over with
// blanks than to jump, and keeps the words of a line together in the output.
bool AnsiScreen::blankGap(int row, int fromColumn, int toColumn) const {
    if (toColumn - fromColumn > kLongestBlankGap) return false;
    for (int column = fromColumn; column < toColumn; ++column)
        if (!isBlank(shown_[row * kTextColumns + column].character)) return false;
    return true;
}

int ansiForeground(int pcColour) {
    int base = kAnsiOrder[pcColour & 7];
    return (pcColour & 8) ? 90 + base : 30 + base;
}

std::string AnsiScreen::update(const Screen& screen, int rows, int columns) {
    std::string out;
    if (mode_ != screen.mode) {
        out += kClear;
        shown_.fill(TextCell{});
        mode_ = screen.mode;
    }
    if (screen.mode == ScreenMode::graphics) return out;

    int colour = -1;                    // the SGR colour in force; -1 unknown
    int cursorRow = -1, cursorColumn = -1;  // where the next character lands
    for (int row = 0; row < kTextRows && row < rows; ++row) {
        for (int column = 0; column < kTextColumns && column < columns; ++column) {
            const TextCell& wanted = screen.cell(row, column);
            TextCell& shown = shown_[row * kTextColumns + column];
            if (looksAlike(wanted, shown)) continue;
            if (row == cursorRow && column > cursorColumn && blankGap(row, cursorColumn, column)) {
                out.append(static_cast<std::size_t>(column - cursorColumn), ' ');
            } else if (row != cursorRow || column != cursorColumn) {
                out += moveTo(row, column);
            }
            if (!isBlank(wanted.character) && (wanted.colour & 15) != colour) {
                colour = wanted.colour & 15;
                out += colourCode(colour);
            }
            out += isBlank(wanted.character) ? std::string(" ") : glyphUtf8(static_cast<unsigned char>(wanted.character));
            shown = wanted;
            cursorRow = row;
            cursorColumn = column + 1;  // at the last column, automatic margins are off: unknown
            if (cursorColumn >= columns || cursorColumn >= kTextColumns) cursorRow = -1;
        }
    }
    return out;
}

}  // namespace platform
