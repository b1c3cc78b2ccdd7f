// Large lettering: the 8 x 8 font plotted pixel by pixel at any position, so that
// text can lie over drawings and fans. Only the set font bits are plotted; every
// other pixel keeps what the screen showed.
#include <cstdint>
#include <string_view>

#include "rally/shell/shell.h"

namespace rally {
namespace {

// The x that asks for horizontal centring instead of a left column.
constexpr std::int16_t kCentreX = 320;
constexpr int kCellSize = 8;

// Left column of the first cell. A centred text covers 161 - 4L to 160 + 4L, its
// middle half a pixel right of the screen's.
int leftEdge(std::string_view text, std::int16_t x) {
    if (x != kCentreX) return x;
    return 161 - 4 * static_cast<int>(text.size());
}

void drawGlyph(platform::Platform& io, unsigned char code, int left, int top, int colour) {
    // The font has no glyphs above 127; such characters draw nothing.
    if (code > 127) return;
    const auto& rows = platform::Platform::fontGlyph(code);
    for (int r = 0; r < kCellSize; ++r) {
        for (int b = 0; b < kCellSize; ++b) {
            if (rows[r] & (1u << b)) io.plotPixel(left + 7 - b, top + r, colour);
        }
    }
}

}  // namespace

void drawBitmapText(Game& game, std::string_view text, std::int16_t x, std::int16_t y,
                    std::int16_t colour) {
    int left = leftEdge(text, x);
    for (unsigned char c : text) {
        drawGlyph(game.io, c, left, y, colour);
        left += kCellSize;
    }
}

}  // namespace rally
