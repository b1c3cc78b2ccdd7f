// The picture's geometry and the screen drawn as an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/output/picture.h"

namespace {

using platform::Rect;
using platform::Size;

// Checks the path from the emulated screen to the pixels shown: window and letterbox sizes, the
// whole-multiple enlargement, the drawing of a screen as palette indices, and the scaling of those
// to colours. Sizes are tested as plain tables of input and expected result. The scaling tests
// feed the enlarged size into the scaler and compare against a slow reference or against a full
// rescale. One scaler object keeps state between calls, so the order of its updates matters.
TEST(OutputPicture, InitialWindowIsTheLargestFourByThreeInThreeQuartersOfTheDesktop) {
    struct Case {
        Size desktop, expected;
    };
    // For 1920 x 1080, three quarters of the height is 810, which gives a width of 1080. For 1280
    // x 1024 the width limits instead: 960, so 720 high. A desktop with a zero or negative side
    // falls back to 960 x 720.
    const Case cases[] = {
        {{1920, 1080}, {1080, 810}}, {{1280, 1024}, {960, 720}}, {{2560, 1440}, {1440, 1080}},
        {{1024, 768}, {768, 576}},   {{0, 0}, {960, 720}},       {{-1, 900}, {960, 720}},
    };
    for (const Case& c : cases) {
        const Size size = platform::initialWindowSize(c.desktop);
        EXPECT_EQ(size, c.expected) << c.desktop.width << " x " << c.desktop.height;
        // Cross-multiplying keeps the 4:3 check exact in whole numbers.
        EXPECT_EQ(size.width * 3, size.height * 4);
    }
}

TEST(OutputPicture, LetterboxCentresTheLargestFourByThree) {
    struct Case {
        Size area;
        Rect expected;
    };
    // An area of 1001 x 700 allows a width of 933.33, cut to 933, and the 68 columns left over put
    // the picture at x = 34. An area with no width gives an empty rectangle at the origin.
    const Case cases[] = {
        {{960, 720}, {0, 0, 960, 720}},     {{1280, 720}, {160, 0, 960, 720}}, {{800, 800}, {0, 100, 800, 600}},
        {{1280, 1024}, {0, 32, 1280, 960}}, {{1001, 700}, {34, 0, 933, 700}},  {{0, 500}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::letterbox(c.area), c.expected) << c.area.width << " x " << c.area.height;
}

TEST(OutputPicture, SharpScalingEnlargesByWholeFactorsToAtLeastTheTarget) {
    struct Case {
        Size source, target, expected;
    };
    // Each axis takes its own factor, rounded up: 320 x 200 to 1440 x 1080 needs 4.5 and 5.4, so 5
    // and 6, giving 1600 x 1200. The factor stays at 1 when the target is smaller than the source.
    const Case cases[] = {
        {{320, 200}, {960, 720}, {960, 800}},   {{320, 200}, {1280, 960}, {1280, 1000}},
        {{320, 200}, {1440, 1080}, {1600, 1200}}, {{640, 400}, {960, 720}, {1280, 800}},
        {{320, 200}, {200, 150}, {320, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::sharpIntermediateSize(c.source, c.target), c.expected)
            << c.target.width << " x " << c.target.height;
}

TEST(OutputPicture, GraphicsScreenIsItsOwnPicture) {
    platform::Screen screen;
    screen.mode = platform::ScreenMode::graphics;
    // The cast wraps modulo 256, and since 7 is odd any 256 pixels in a row hold all 256 indices.
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = static_cast<std::uint8_t>(i * 7);
    const auto picture = platform::screenPicture(screen);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
    EXPECT_EQ(picture.paletteSize, 256);
    EXPECT_TRUE(std::equal(picture.indices.begin(), picture.indices.end(), screen.pixels.begin(), screen.pixels.end()));
}

TEST(OutputPicture, TextScreenIsDrawnInTheEightBySixteenFont) {
    platform::Screen screen;
    screen.mode = platform::ScreenMode::text;
    screen.cells[2 * platform::kTextColumns + 3] = {'A', 14};
    // A blank in a bright colour must still leave its cell at index 0, as the loop below expects
    // outside the letter.
    screen.cells[0] = {' ', 15};
    const auto picture = platform::screenPicture(screen);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    EXPECT_EQ(picture.paletteSize, 16);
    const auto& glyph = platform::glyph8x16('A');
    int lit = 0;
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inCell = y / 16 == 2 && x / 8 == 3;
            // The highest bit of a glyph row is its leftmost pixel.
            const bool bit = inCell && (glyph[y % 16] & (0x80 >> (x % 8)));
            ASSERT_EQ(picture.indices[y * 640 + x], bit ? 14 : 0) << x << ", " << y;
            lit += bit;
        }
    }
    // Without this count an entirely empty glyph would pass the loop above.
    EXPECT_GT(lit, 10);
}

}  // namespace

// The processor's one-pass scaling gives the two-step picture: nearest
// neighbour to the whole-multiple size, then linear to the final size.
namespace {

std::uint32_t channel(std::uint32_t argb, int shift) { return (argb >> shift) & 0xff; }

TEST(ScalePicture, MatchesNearestThenLinearWithinOneStep) {
    platform::IndexedPicture picture;
    picture.width = 320;
    picture.height = 200;
    picture.indices.resize(320 * 200);
    // Neighbouring indices differ and wrap past 255, so a pixel taken from the wrong column or row
    // is likely to show.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.indices[y * 320 + x] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i) {
        const auto& c = platform::vgaPalette()[i];
        colours[i] = 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    // The sizes cover whole and fractional ratios. For 320 x 240 the middle size is 320 x 400, so
    // the second step shrinks the height.
    for (platform::Size target : {platform::Size{960, 720}, platform::Size{667, 500}, platform::Size{320, 240},
                                  platform::Size{1280, 960}}) {
        const platform::Size mid = platform::sharpIntermediateSize({320, 200}, target);
        std::vector<std::uint32_t> out;
        platform::scalePicture(picture, colours.data(), mid, target, out);
        ASSERT_EQ(out.size(), std::size_t(target.width) * target.height);
        const int kx = mid.width / 320, ky = mid.height / 200;
        // Reads the enlarged picture without building it, by dividing back to the source pixel.
        // Clamping repeats the last row and column, which the blend needs when it asks for u0 + 1
        // or v0 + 1 at the edge.
        auto enlarged = [&](int x, int y, int shift) {
            x = std::clamp(x, 0, mid.width - 1);
            y = std::clamp(y, 0, mid.height - 1);
            return double(channel(colours[picture.indices[(y / ky) * 320 + x / kx]], shift));
        };
        int worst = 0;
        for (int y = 0; y < target.height; y += 7)
            for (int x = 0; x < target.width; x += 5)
                for (int shift : {0, 8, 16}) {
                    // Maps the centre of an output pixel to the enlarged picture. With 800 rows
                    // going to 720, row 1 lands at 1.5 * 800 / 720 - 0.5 = 1.167, so rows 1 and 2
                    // weigh about 5/6 and 1/6.
                    const double u = std::max(0.0, (x + 0.5) * mid.width / target.width - 0.5);
                    const double v = std::max(0.0, (y + 0.5) * mid.height / target.height - 0.5);
                    const int u0 = int(u), v0 = int(v);
                    const double fu = u - u0, fv = v - v0;
                    const double top = enlarged(u0, v0, shift) * (1 - fu) + enlarged(u0 + 1, v0, shift) * fu;
                    const double bottom = enlarged(u0, v0 + 1, shift) * (1 - fu) + enlarged(u0 + 1, v0 + 1, shift) * fu;
                    const double expected = top * (1 - fv) + bottom * fv;
                    const int got = int(channel(out[std::size_t(y) * target.width + x], shift));
                    worst = std::max(worst, int(std::lround(std::fabs(got - expected))));
                }
        // Up to three levels of 255 in a channel are accepted as the difference from the
        // reference.
        EXPECT_LE(worst, 3) << target.width << "x" << target.height;
    }
}

}  // namespace

namespace {

TEST(PictureScaler, RemakesOnlyTheRowsAChangeReachesAndEndsWhereAWholeScaleWould) {
    platform::IndexedPicture picture;
    picture.width = 320;
    picture.height = 200;
    picture.indices.assign(320 * 200, 120);
    std::array<std::uint32_t, 256> colours{};
    // Each index becomes its own grey, so going from index 120 to 14 is sure to change the colour.
    for (int i = 0; i < 256; ++i) colours[i] = 0xff000000u | std::uint32_t(i) * 0x010101u;
    const platform::Size target{960, 720};
    const platform::Size mid = platform::sharpIntermediateSize({320, 200}, target);

    platform::PictureScaler scaler;
    // A new scaler has nothing to compare with, so the first update makes all the rows.
    auto rows = scaler.update(picture, colours.data(), mid, target);
    EXPECT_EQ(rows.first, 0);
    EXPECT_EQ(rows.count, 720);
    EXPECT_EQ(scaler.update(picture, colours.data(), mid, target).count, 0);  // nothing changed

    // A ball drawn at rows 95 to 105: only the output rows near 95 * 3.6 to 106 * 3.6 change.
    for (int y = 95; y <= 105; ++y)
        for (int x = 150; x <= 160; ++x) picture.indices[y * 320 + x] = 14;
    rows = scaler.update(picture, colours.data(), mid, target);
    // Source row 95 starts at output row 342. Blending with the neighbouring row may reach
    // slightly beyond the change, hence the two rows of slack at either end.
    EXPECT_LE(rows.first, 95 * 36 / 10);
    EXPECT_GE(rows.first, 95 * 36 / 10 - 2);
    EXPECT_GE(rows.first + rows.count, 106 * 36 / 10);
    EXPECT_LE(rows.first + rows.count, 106 * 36 / 10 + 2);

    std::vector<std::uint32_t> whole;
    platform::scalePicture(picture, colours.data(), mid, target, whole);
    // Rows outside the reported range were kept from the first update, so equality with a full
    // scale shows that no stale row remains.
    EXPECT_EQ(scaler.pixels(), whole);
}

}  // namespace
