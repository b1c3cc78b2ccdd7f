// The palette and font tables against entries of the reference data.
#include <gtest/gtest.h>

#include "platform/screen.h"
#include "platform/services/platform.h"

namespace {

using platform::Rgb;

// An index into the palette and the colour expected there.
struct PaletteCase {
    int index;
    Rgb rgb;
};

TEST(ScreenData, PaletteEntries) {
    // The cases take in both ends of the table, 0 and 255, and entries between them.
    const PaletteCase cases[] = {{0, {0, 0, 0}},        {1, {0, 0, 170}},       {6, {170, 85, 0}},
                                 {15, {255, 255, 255}}, {31, {255, 255, 255}},  {32, {0, 0, 255}},
                                 {100, {182, 255, 255}}, {247, {45, 49, 65}},   {248, {0, 0, 0}},
                                 {255, {0, 0, 0}}};
    for (const auto& c : cases) {
        // Channels are compared one by one, so a failure shows which one differs and at what
        // index.
        const Rgb& got = platform::vgaPalette()[c.index];
        EXPECT_EQ(got.r, c.rgb.r) << "index " << c.index;
        EXPECT_EQ(got.g, c.rgb.g) << "index " << c.index;
        EXPECT_EQ(got.b, c.rgb.b) << "index " << c.index;
    }
}

TEST(ScreenData, Glyphs8x8) {
    using G = std::array<std::uint8_t, 8>;
    EXPECT_EQ(platform::glyph8x8('A'), (G{0x30, 0x78, 0xcc, 0xcc, 0xfc, 0xcc, 0xcc, 0x00}));
    EXPECT_EQ(platform::glyph8x8(1), (G{0x7e, 0x81, 0xa5, 0x81, 0xbd, 0x99, 0x81, 0x7e}));
    EXPECT_EQ(platform::glyph8x8(127), (G{0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe, 0x00}));
    EXPECT_EQ(platform::glyph8x8(' '), G{});
    // A code above 127 gives a blank 8x8 glyph, the same as a space.
    EXPECT_EQ(platform::glyph8x8(200), G{});
    EXPECT_EQ(platform::Platform::fontGlyph('A'), platform::glyph8x8('A'));
    // -56 is what code 200 becomes in a signed 8-bit char (200 - 256), and it is blank just as 200
    // is. 300 lies past the last 8-bit code and must also give a blank, not a read beyond the
    // table.
    EXPECT_EQ(platform::Platform::fontGlyph(-56), G{});
    EXPECT_EQ(platform::Platform::fontGlyph(300), G{});
}

TEST(ScreenData, Glyphs8x16) {
    using G = std::array<std::uint8_t, 16>;
    EXPECT_EQ(platform::glyph8x16('A'),
              (G{0, 0, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0xc6, 0, 0, 0, 0}));
    // Declared without an initialiser, the array holds indeterminate bytes until fill sets all
    // sixteen rows. Code 219 shows that the 8x16 font has shapes above 127.
    G full;
    full.fill(0xff);
    EXPECT_EQ(platform::glyph8x16(219), full);
}

}  // namespace
