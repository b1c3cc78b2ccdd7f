// The window's picture geometry and the screen as an image (see picture.h).
#include "platform/window/picture.h"

#include <algorithm>

namespace platform {

namespace {

// The largest 4:3 size with both sides within `limit`; the width a multiple of 4
// so that the height is exact.
Size largestFourByThree(Size limit) {
    int width = std::min(limit.width, limit.height * 4 / 3) / 4 * 4;
    return {width, width / 4 * 3};
}

int wholeFactorAtLeast(int target, int source) {
    if (source <= 0) return 1;
    return std::max(1, (target + source - 1) / source);
}

void drawTextCell(const Screen& screen, int row, int column, IndexedPicture& picture) {
    const TextCell& cell = screen.cell(row, column);
    const auto& glyph = glyph8x16(static_cast<unsigned char>(cell.character));
    const std::uint8_t colour = cell.colour & 15;
    for (int line = 0; line < 16; ++line) {
        const int y = row * 16 + line;
        std::uint8_t* out = &picture.indices[static_cast<std::size_t>(y) * picture.width + column * 8];
        for (int bit = 0; bit < 8; ++bit) out[bit] = (glyph[line] & (0x80 >> bit)) ? colour : 0;
    }
}

}  // namespace

Size initialWindowSize(Size desktop) {
    if (desktop.width <= 0 || desktop.height <= 0) return {kFallbackWindowWidth, kFallbackWindowHeight};
    Size size = largestFourByThree({desktop.width * 3 / 4, desktop.height * 3 / 4});
    if (size.width < 320) return largestFourByThree(desktop);
    return size;
}

Rect letterbox(Size area) {
    if (area.width <= 0 || area.height <= 0) return {};
    // Rounded rather than cut to a multiple of 4, so that the bars are as thin as
    // the integer size allows.
    int width = std::min(area.width, (area.height * 4 + 1) / 3);
    int height = std::min(area.height, (width * 3 + 2) / 4);
    width = std::max(width, 1);
    height = std::max(height, 1);
    return {(area.width - width) / 2, (area.height - height) / 2, width, height};
}

Size sharpIntermediateSize(Size source, Size target) {
    return {source.width * wholeFactorAtLeast(target.width, source.width),
            source.height * wholeFactorAtLeast(target.height, source.height)};
}

IndexedPicture screenPicture(const Screen& screen) {
    IndexedPicture picture;
    if (screen.mode == ScreenMode::graphics) {
        picture.width = kScreenWidth;
        picture.height = kScreenHeight;
        picture.indices.assign(screen.pixels.begin(), screen.pixels.end());
        return picture;
    }
    picture.width = kTextPictureWidth;
    picture.height = kTextPictureHeight;
    picture.paletteSize = 16;
    picture.indices.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column) drawTextCell(screen, row, column, picture);
    return picture;
}

}  // namespace platform
