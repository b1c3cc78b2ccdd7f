// The window's picture geometry and the screen drawn as an image.
#include <gtest/gtest.h>

#include "platform/window/picture.h"

namespace {

using platform::Rect;
using platform::Size;

// On 1920 x 1080, three quarters are 1440 x 810, and 4:3 at 810 high is 1080 wide. On 1280 x 1024
// the width decides instead: 960 of 960 x 768 gives 720 high. A zero or negative side counts as an
// unknown desktop and gives 960 x 720.
TEST(WindowPicture, InitialWindowIsTheLargestFourByThreeInThreeQuartersOfTheDesktop) {
    struct Case {
        Size desktop, expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1080, 810}}, {{1280, 1024}, {960, 720}}, {{2560, 1440}, {1440, 1080}},
        {{1024, 768}, {768, 576}},   {{0, 0}, {960, 720}},       {{-1, 900}, {960, 720}},
    };
    for (const Case& c : cases) {
        const Size size = platform::initialWindowSize(c.desktop);
        EXPECT_EQ(size, c.expected) << c.desktop.width << " x " << c.desktop.height;
        // Exactly 4:3, with no rounding left over.
        EXPECT_EQ(size.width * 3, size.height * 4);
    }
}

// For 1001 x 700 the width is 700 * 4 / 3, cut to 933, and the 68 columns left over put the
// picture at x = 34. An area without width gives an empty rectangle.
TEST(WindowPicture, LetterboxCentresTheLargestFourByThree) {
    struct Case {
        Size area;
        Rect expected;
    };
    const Case cases[] = {
        {{960, 720}, {0, 0, 960, 720}},     {{1280, 720}, {160, 0, 960, 720}}, {{800, 800}, {0, 100, 800, 600}},
        {{1280, 1024}, {0, 32, 1280, 960}}, {{1001, 700}, {34, 0, 933, 700}},  {{0, 500}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::letterbox(c.area), c.expected) << c.area.width << " x " << c.area.height;
}

// Each axis has its own factor, rounded up: 320 x 200 for 960 x 720 needs 3 across and 3.6, so 4,
// down, giving 960 x 800. A target smaller than the source keeps the factor at 1.
TEST(WindowPicture, SharpScalingEnlargesByWholeFactorsToAtLeastTheTarget) {
    struct Case {
        Size source, target, expected;
    };
    const Case cases[] = {
        {{320, 200}, {960, 720}, {960, 800}},   {{320, 200}, {1280, 960}, {1280, 1000}},
        {{320, 200}, {1440, 1080}, {1600, 1200}}, {{640, 400}, {960, 720}, {1280, 800}},
        {{320, 200}, {200, 150}, {320, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::sharpIntermediateSize(c.source, c.target), c.expected)
            << c.target.width << " x " << c.target.height;
}

TEST(WindowPicture, GraphicsScreenIsItsOwnPicture) {
    platform::Screen screen;
    screen.mode = platform::ScreenMode::graphics;
    // Wraps at 256 and, as 7 is odd, runs through every palette index.
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = static_cast<std::uint8_t>(i * 7);
    const auto picture = platform::screenPicture(screen);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.paletteSize, 256);
    EXPECT_TRUE(std::equal(picture.indices.begin(), picture.indices.end(), screen.pixels.begin(), screen.pixels.end()));
}

TEST(WindowPicture, TextScreenIsDrawnInTheEightBySixteenFont) {
    platform::Screen screen;
    screen.mode = platform::ScreenMode::text;
    screen.cells[2 * platform::kTextColumns + 3] = {'A', 14};
    screen.cells[0] = {' ', 15};
    const auto picture = platform::screenPicture(screen);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    EXPECT_EQ(picture.paletteSize, 16);
    const auto& glyph = platform::glyph8x16('A');
    int lit = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            // The cell in row 2, column 3 covers x 24 to 31 and y 32 to 47; bit 0x80 of a glyph
            // row is its leftmost pixel.
            const bool inCell = y / 16 == 2 && x / 8 == 3;
            const bool bit = inCell && (glyph[y % 16] & (0x80 >> (x % 8)));
            ASSERT_EQ(picture.indices[y * 640 + x], bit ? 14 : 0) << x << ", " << y;
            lit += bit;
        }
    }
    // With an empty glyph the loop would pass on a blank picture.
    EXPECT_GT(lit, 10);
}

}  // namespace
