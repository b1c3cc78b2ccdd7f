// Reading text back from graphics shots: printed 8 x 8 cells of the text grid and
// bitmap lettering at any position, compared against the PC font.
#pragma once

#include <string>

#include "e2e/indexed_png.h"
#include "platform/screen.h"

namespace shell_shots {

// Past the intro (about 11.4 s): the name, the greeting's key and the wipe.
// The first delay counts from the start, or from a shot made during the intro.
inline const std::string kToTheMenu =
    "12000 text Ann\n"
    "10 key Enter\n"
    "10 key Space\n"
    "1500 shot menu\n";

// The character whose glyph shows at (left, top), counting the pixels for which
// `isSet` holds; '?' when none fits.
template <typename IsSet>
char glyphAt(const e2e::IndexedPng& image, int left, int top, IsSet isSet) {
    for (int code = 32; code < 127; ++code) {
        const auto& rows = platform::glyph8x8(static_cast<unsigned char>(code));
        bool same = true;
        for (int r = 0; r < 8 && same; ++r) {
            for (int b = 0; b < 8 && same; ++b) {
                int x = left + 7 - b, y = top + r;
                bool set = x >= 0 && x < image.width && y >= 0 && y < image.height && isSet(image.pixel(x, y));
                same = set == (((rows[r] >> b) & 1u) != 0);
            }
        }
        if (same) return static_cast<char>(code);
    }
    return '?';
}

// Printed cells (row and column from 1): the glyph in some colour on colour 0.
inline std::string cellText(const e2e::IndexedPng& image, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c)
        text += glyphAt(image, (c - 1) * 8, (row - 1) * 8, [](int p) { return p != 0; });
    return text;
}

// Bitmap lettering in `colour` from (left, top).
inline std::string bitmapText(const e2e::IndexedPng& image, int left, int top, int length, int colour) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += glyphAt(image, left + 8 * i, top, [colour](int p) { return p == colour; });
    return text;
}

}  // namespace shell_shots
