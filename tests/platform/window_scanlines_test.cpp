// The processor's scanlines: which rows are darkened, by how much, and that
// only the rows asked for are written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/window/scanlines.h"

namespace {

constexpr int kWidth = 3;
constexpr int kRows = 6;
constexpr std::uint32_t kUntouched = 0x12345678u;

// Each row a white pixel, a mid grey one and a half-transparent red one.
std::vector<std::uint32_t> picture() {
    std::vector<std::uint32_t> pixels;
    for (int row = 0; row < kRows; ++row) pixels.insert(pixels.end(), {0xffffffffu, 0xff808080u, 0x80ff0000u});
    return pixels;
}

std::uint32_t darkenedChannel(std::uint32_t value) { return value * platform::kScanlineLevel / 256; }

TEST(WindowScanlines, OddRowsFromThePicturesTopAreDarkenedAndTheRestCopied) {
    const std::vector<std::uint32_t> from = picture();
    std::vector<std::uint32_t> to(from.size(), kUntouched);
    platform::copyWithScanlines(from.data(), to.data(), kWidth, 0, kRows);
    const std::uint32_t white = darkenedChannel(0xff), grey = darkenedChannel(0x80);
    for (int row = 0; row < kRows; ++row) {
        const std::uint32_t* out = &to[static_cast<std::size_t>(row) * kWidth];
        if (row % 2 == 0) {
            EXPECT_EQ(out[0], 0xffffffffu) << "row " << row;
            EXPECT_EQ(out[1], 0xff808080u) << "row " << row;
            EXPECT_EQ(out[2], 0x80ff0000u) << "row " << row;
        } else {
            EXPECT_EQ(out[0], 0xff000000u | white << 16 | white << 8 | white) << "row " << row;
            EXPECT_EQ(out[1], 0xff000000u | grey << 16 | grey << 8 | grey) << "row " << row;
            EXPECT_EQ(out[2], 0x80000000u | white << 16) << "row " << row;  // alpha kept
        }
    }
    EXPECT_LT(white, 0xffu * 3 / 4);  // dark enough to be seen
    EXPECT_GT(white, 0xffu / 3);      // and not so dark that the picture is lost
}

TEST(WindowScanlines, OnlyTheRowsAskedForAreWrittenAndTheirParityIsTheirOwn) {
    const std::vector<std::uint32_t> from = picture();
    struct Case {
        int first, count;
    };
    for (const Case c : {Case{1, 1}, Case{2, 3}, Case{0, 0}, Case{5, 1}}) {
        std::vector<std::uint32_t> to(from.size(), kUntouched);
        platform::copyWithScanlines(from.data(), to.data(), kWidth, c.first, c.count);
        for (int row = 0; row < kRows; ++row) {
            const bool asked = row >= c.first && row < c.first + c.count;
            const std::uint32_t white = to[static_cast<std::size_t>(row) * kWidth];
            if (!asked)
                EXPECT_EQ(white, kUntouched) << "row " << row << " of " << c.first << "+" << c.count;
            else
                EXPECT_EQ(white == 0xffffffffu, !platform::isScanline(row)) << "row " << row;
        }
    }
}

}  // namespace
