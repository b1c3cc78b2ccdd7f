// Reading text back from pixels: the 8 x 8 glyphs of the PC font, printed into
// the cells of the 40 x 25 grid or drawn as bitmap lettering anywhere, read off
// a picture - the platform's screen, or a shot read back from its PNG (anything
// with pixel(x, y), and a width and height where it is not the screen) - so
// that tests compare what is shown with plain strings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace testing_support {

// What a block reads as when no character 32 to 126 fits it.
inline constexpr char kNoCharacter = '\x01';

namespace screen_text_detail {

inline bool inside(const platform::Screen&, int x, int y) {
    return x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight;
}

template <typename Picture>
bool inside(const Picture& picture, int x, int y) {
    return x >= 0 && x < picture.width && y >= 0 && y < picture.height;
}

inline bool glyphBit(unsigned char code, int row, int bit) {
    return (platform::glyph8x8(code)[row] >> bit) & 1u;
}

}  // namespace screen_text_detail

// The character whose glyph the 8 x 8 block at (left, top) shows, counting the
// pixels for which `isSet` holds as set (pixels off the picture are not set);
// kNoCharacter when none fits.
template <typename Picture, typename IsSet>
char glyphAt(const Picture& picture, int left, int top, IsSet isSet) {
    using screen_text_detail::glyphBit;
    using screen_text_detail::inside;
    for (int code = 32; code <= 126; ++code) {
        bool fits = true;
        for (int r = 0; r < 8 && fits; ++r)
            for (int b = 0; b < 8 && fits; ++b) {
                const int x = left + 7 - b, y = top + r;
                const bool set = inside(picture, x, y) && isSet(picture.pixel(x, y));
                fits = set == glyphBit(static_cast<unsigned char>(code), r, b);
            }
        if (fits) return static_cast<char>(code);
    }
    return kNoCharacter;
}

// Bitmap lettering of `length` characters in `colour` from (left, top).
template <typename Picture>
std::string bitmapText(const Picture& picture, int left, int top, int length, int colour) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += glyphAt(picture, left + 8 * i, top, [colour](int pixel) { return pixel == colour; });
    return text;
}

// A cell of the 40 x 25 grid as printString leaves it: the glyph in the text
// colour, every other pixel 0.
struct Cell {
    char character = kNoCharacter;  // ' ' for a blank cell (all 0)
    int colour = -1;                // -1 for a blank cell or one that is no printed cell
};

// The cell at (row, column), counting from 1. A cell lit in more than one
// colour is no printed cell.
template <typename Picture>
Cell cellAt(const Picture& picture, int row, int column) {
    const int left = 8 * (column - 1), top = 8 * (row - 1);
    int colour = -1;
    for (int y = top; y < top + 8; ++y)
        for (int x = left; x < left + 8; ++x) {
            if (!screen_text_detail::inside(picture, x, y)) return {};
            const int pixel = picture.pixel(x, y);
            if (pixel == 0) continue;
            if (colour >= 0 && pixel != colour) return {};
            colour = pixel;
        }
    if (colour < 0) return {' ', -1};
    return {glyphAt(picture, left, top, [](int pixel) { return pixel != 0; }), colour};
}

// The characters of `length` cells of a row from `column` on (from 1).
template <typename Picture>
std::string cellText(const Picture& picture, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += cellAt(picture, row, c).character;
    return text;
}

// Every row of the grid one after another, so that text wrapped onto the next
// row reads on.
template <typename Picture>
std::string gridText(const Picture& picture) {
    std::string text;
    for (int row = 1; row <= platform::kTextRows; ++row) text += cellText(picture, row, 1, platform::kGraphicsColumns);
    return text;
}

// `text` printed from (row, column): each cell holds its character's glyph in
// `colour` and 0 everywhere else.
template <typename Picture>
testing::AssertionResult printedAt(const Picture& picture, int row, int column, std::string_view text,
                                   int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int at = column + static_cast<int>(i);
        const Cell cell = cellAt(picture, row, at);
        const bool blank = text[i] == ' ';
        if (cell.character != text[i] || cell.colour != (blank ? -1 : colour))
            return testing::AssertionFailure()
                   << "\"" << text << "\" at row " << row << ", column " << column << ": the cell at column " << at
                   << " reads \"" << cellText(picture, row, column, static_cast<int>(text.size()))
                   << "\", its character '" << cell.character << "' in colour " << cell.colour;
    }
    return testing::AssertionSuccess();
}

// Every lit pixel of `length` cells from (row, column) is `colour`, and some are.
template <typename Picture>
testing::AssertionResult inkIn(const Picture& picture, int row, int column, int length, int colour) {
    int lit = 0;
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < (column - 1 + length) * 8; ++x) {
            const int pixel = picture.pixel(x, y);
            if (pixel == 0) continue;
            ++lit;
            if (pixel != colour)
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << pixel << ", not "
                                                   << colour;
        }
    if (lit == 0) return testing::AssertionFailure() << "nothing printed there";
    return testing::AssertionSuccess();
}

// Every letter pixel of `text` drawn as bitmap lettering at (x, y) shows
// `colour`; the pixels between the letters' strokes are not looked at, so
// lettering that other lettering overlaps still passes, and pixels off the
// picture are skipped.
template <typename Picture>
testing::AssertionResult letteringIn(const Picture& picture, std::string_view text, int x, int y, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int left = x + 8 * static_cast<int>(i);
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b) {
                const int px = left + 7 - b, py = y + r;
                if (!screen_text_detail::glyphBit(static_cast<unsigned char>(text[i]), r, b) ||
                    !screen_text_detail::inside(picture, px, py))
                    continue;
                if (picture.pixel(px, py) != colour)
                    return testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px << ", " << py
                           << ") is " << int(picture.pixel(px, py)) << ", not " << colour;
            }
    }
    return testing::AssertionSuccess();
}

}  // namespace testing_support
