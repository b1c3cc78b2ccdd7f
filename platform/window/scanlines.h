// The scanlines of the crt display drawn by the processor: every other row of
// the picture as scaled for the window is darkened, counted from its top row.
// The rows are those of the window, not of the game's picture, so that the
// lines stay one pixel apart, and visible, at any size. The graphics card's
// shader (crt_shader.h) darkens the same rows and adds a glow.
#pragma once

#include <cstdint>

namespace platform {

// What is left of a darkened row's brightness, in 256ths.
inline constexpr int kScanlineLevel = 136;

// Row 0 is the top row of the picture: rows 1, 3, 5 and so on are the dark ones.
constexpr bool isScanline(int row) { return row % 2 != 0; }

// Copies rows [firstRow, firstRow + rowCount) of `from` into the same rows of
// `to` (both `width` 0xAARRGGBB pixels a row, row 0 at the start), darkening
// the scanlines among them; alpha is kept.
void copyWithScanlines(const std::uint32_t* from, std::uint32_t* to, int width, int firstRow, int rowCount);

}  // namespace platform
