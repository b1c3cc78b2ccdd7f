// Text output at the cursor, on either screen: 40 x 25 cells of 8 x 8 pixels on
// the graphics screen, 80 x 25 character cells on the text screen.
#include <algorithm>

#include "platform/forms/numbers.h"
#include "platform/services/platform.h"

namespace platform {

int Platform::columns() const { return screen_.mode == ScreenMode::graphics ? kGraphicsColumns : kTextColumns; }

void Platform::setTextColour(double index) {
    double rounded = roundHalfEven(index);
    if (!(rounded >= 0 && rounded <= 255)) throw PlatformFailure(kIllegalFunctionCall);
    textColour_ = static_cast<int>(rounded);
}

void Platform::locateCursor(double row, double column) {
    double r = roundHalfEven(row);
    double c = roundHalfEven(column);
    if (!(r >= 1 && r <= kTextRows && c >= 1 && c <= columns())) throw PlatformFailure(kIllegalFunctionCall);
    cursorRow_ = static_cast<int>(r);
    cursorColumn_ = static_cast<int>(c);
    pastEnd_ = false;
}

void Platform::printString(std::string_view text, bool endLine) {
    for (char c : text) writeCharacter(c);
    if (endLine) this->endLine();
    touch();
}

void Platform::printNumber(float value, bool endLine) { printString(formatNumber(value), endLine); }

void Platform::printNumber(std::int32_t value, bool endLine) { printString(formatNumber(value), endLine); }

void Platform::writeCharacter(char c) {
    if (pastEnd_) endLine();
    putCharacter(cursorRow_, cursorColumn_, c);
    if (cursorColumn_ == columns())
        pastEnd_ = true;
    else
        ++cursorColumn_;
}

// The cell's whole 8 x 8 square on the graphics screen: font bits in the text
// colour, the rest colour 0.
void Platform::putCharacter(int row, int column, char c) {
    if (screen_.mode == ScreenMode::text) {
        screen_.cells[(row - 1) * kTextColumns + (column - 1)] =
            TextCell{c, static_cast<std::uint8_t>(textColour_ & 15)};
        return;
    }
    const auto& glyph = glyph8x8(static_cast<unsigned char>(c));
    auto colour = static_cast<std::uint8_t>(textColour_);
    for (int y = 0; y < 8; ++y) {
        auto pixel = screen_.pixels.begin() + ((row - 1) * 8 + y) * kScreenWidth + (column - 1) * 8;
        for (int x = 0; x < 8; ++x) pixel[x] = (glyph[y] & (0x80 >> x)) ? colour : 0;
    }
}

void Platform::endLine() {
    pastEnd_ = false;
    cursorColumn_ = 1;
    if (cursorRow_ == kTextRows)
        scrollUp();
    else
        ++cursorRow_;
}

void Platform::scrollUp() {
    if (screen_.mode == ScreenMode::text) {
        auto& cells = screen_.cells;
        std::copy(cells.begin() + kTextColumns, cells.end(), cells.begin());
        std::fill(cells.end() - kTextColumns, cells.end(), TextCell{});
    } else {
        auto& pixels = screen_.pixels;
        std::copy(pixels.begin() + 8 * kScreenWidth, pixels.end(), pixels.begin());
        std::fill(pixels.end() - 8 * kScreenWidth, pixels.end(), std::uint8_t{0});
    }
}

// Backspace in the line input: the cursor goes back over the last character
// (to the end of the row above when it starts a row) and blanks it.
void Platform::eraseLastCharacter() {
    if (pastEnd_) {
        pastEnd_ = false;
    } else if (cursorColumn_ > 1) {
        --cursorColumn_;
    } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = columns();
    } else {
        return;
    }
    putCharacter(cursorRow_, cursorColumn_, ' ');
    touch();
}

}  // namespace platform
