// The processor's scanlines (see scanlines.h).
#include "platform/window/scanlines.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// Red and blue share one multiplication: each product fits in 16 bits, so blue's never reaches
// red's, and the masks drop the fractions left by the shift. White, 0xffffffff, gives 255 * 136 >>
// 8 = 135 a channel: 0xff878787.
std::uint32_t darkened(std::uint32_t pixel) {
    constexpr std::uint32_t level = kScanlineLevel;
    const std::uint32_t redBlue = (((pixel & 0xff00ffu) * level) >> 8) & 0xff00ffu;
    const std::uint32_t green = (((pixel & 0x00ff00u) * level) >> 8) & 0x00ff00u;
    return (pixel & 0xff000000u) | redBlue | green;
}

}  // namespace

void copyWithScanlines(const std::uint32_t* from, std::uint32_t* to, int width, int firstRow, int rowCount) {
    if (width <= 0) return;
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        // Both buffers are indexed by the absolute row, so a partial update darkens the same rows
        // as a full one.
        const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        const std::uint32_t* in = from + start;
        std::uint32_t* out = to + start;
        if (isScanline(row))
            std::transform(in, in + width, out, darkened);
        else
            std::copy(in, in + width, out);
    }
}

}  // namespace platform
