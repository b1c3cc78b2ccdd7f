// The picture both programs draw into: the 320 x 200 graphics screen of palette
// indices and the 80 x 25 text screen of characters and colours. Backends read it
// to show it (window, terminal) or to save it (headless shots); only the platform
// services above the backend seam write it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextColumns = 80;       // text screen
inline constexpr int kTextRows = 25;          // both screens
inline constexpr int kGraphicsColumns = 40;   // 8 x 8 cells on the graphics screen

enum class ScreenMode { graphics, text };

struct TextCell {
    char character = ' ';
    std::uint8_t colour = 7;  // foreground, 0 to 15; the background is always 0
};

struct Screen {
    ScreenMode mode = ScreenMode::text;
    std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
    std::array<TextCell, kTextColumns * kTextRows> cells{};
    // Bumped on every change, so that a backend can tell whether to repaint.
    std::uint64_t version = 0;

    std::uint8_t pixel(int x, int y) const { return pixels[y * kScreenWidth + x]; }
    const TextCell& cell(int row, int column) const {  // row and column from 0
        return cells[row * kTextColumns + column];
    }
};

// The standard VGA default palette as 8-bit red, green, blue.
struct Rgb {
    std::uint8_t r, g, b;
};
const std::array<Rgb, 256>& vgaPalette();

// The standard PC 8 x 8 font, codes 0-127: 8 bytes, top row first, bit 7 leftmost.
const std::array<std::uint8_t, 8>& glyph8x8(unsigned char code);
// The PC 8 x 16 text-mode font, codes 0-255, for showing the text screen.
const std::array<std::uint8_t, 16>& glyph8x16(unsigned char code);

}  // namespace platform
