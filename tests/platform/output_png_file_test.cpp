// The PNG encoder: what it writes is read back by libpng's decoder and must be
// the same picture over the same palette, with the pixel aspect only when asked
// for; a malformed picture is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/output/picture.h"
#include "platform/output/png_file.h"
#include "support/png_reader.h"

namespace {

using platform::IndexedPicture;
using platform::PixelAspect;
using platform::PngOptions;

// Encodes small generated pictures and decodes the bytes again with libpng, so that the encoder is
// judged by what a reader sees. A helper makes the indexed pictures, and the tests compare size,
// palette, pixels and aspect with what went in. Others check that the output is repeatable, that
// malformed pictures give an error text instead of bytes, and that the RGB encoder drops the top
// byte of each pixel.
IndexedPicture patterned(int width, int height, int paletteSize) {
    IndexedPicture picture{width, height, {}, paletteSize};
    // Widening before the multiplication keeps the product out of int arithmetic.
    picture.indices.resize(static_cast<std::size_t>(width) * height);
    // The remainder keeps each index inside the palette, and the factors make neighbours differ in
    // larger palettes. With 16 colours, pixel (3, 1) gets (21 + 13) % 16 = 2.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.indices[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>((x * 7 + y * 13) % paletteSize);
    return picture;
}

TEST(OutputPngFile, ReadsBackAsTheSamePictureOverTheFirstVgaColours) {
    struct Case {
        const char* name;
        IndexedPicture picture;
        PngOptions options;
    };
    // Empty options mean no aspect in the file. The sizes include a single pixel and an odd width,
    // and the palettes run from 1 to the full 256 entries.
    const Case cases[] = {
        {"the graphics screen, as a headless shot", patterned(320, 200, 256), {}},
        {"the text screen, as a screenshot", patterned(640, 400, 16), {PixelAspect{6, 5}, true}},
        {"one pixel of one colour", patterned(1, 1, 1), {PixelAspect{1, 1}, false}},
        {"a picture taller than wide, odd sizes", patterned(3, 517, 200), {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto bytes = platform::encodeIndexedPng(c.picture, c.options, error);
        ASSERT_TRUE(bytes) << c.name << ": " << error;
        const testing_support::ReadPng png = testing_support::readPng(*bytes);
        ASSERT_TRUE(png.ok) << c.name;
        EXPECT_EQ(png.width, static_cast<png_uint_32>(c.picture.width)) << c.name;
        EXPECT_EQ(png.height, static_cast<png_uint_32>(c.picture.height)) << c.name;
        EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE) << c.name;
        EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE) << c.name;
        // This has to stop the test on a mismatch, since the loop below indexes the decoded
        // palette up to the picture's size.
        ASSERT_EQ(png.palette.size(), static_cast<std::size_t>(c.picture.paletteSize)) << c.name;
        for (int i = 0; i < c.picture.paletteSize; ++i) {
            // The picture carries only a palette size; the colours themselves must be the first
            // entries of the shared VGA palette.
            const platform::Rgb& vga = platform::vgaPalette()[static_cast<std::size_t>(i)];
            EXPECT_EQ(png.palette[i].red, vga.r) << c.name << ", entry " << i;
            EXPECT_EQ(png.palette[i].green, vga.g) << c.name << ", entry " << i;
            EXPECT_EQ(png.palette[i].blue, vga.b) << c.name << ", entry " << i;
        }
        EXPECT_EQ(png.indices, c.picture.indices) << c.name;
        ASSERT_EQ(png.hasAspect, c.options.aspect.has_value()) << c.name;
        if (c.options.aspect) {
            EXPECT_EQ(png.pixelsPerUnitX, c.options.aspect->perUnitX) << c.name;
            EXPECT_EQ(png.pixelsPerUnitY, c.options.aspect->perUnitY) << c.name;
            // With an unknown unit the two numbers state only a ratio, such as 6 to 5, and no
            // physical size.
            EXPECT_EQ(png.unit, PNG_RESOLUTION_UNKNOWN) << c.name;
        }
    }
}

// The headless shots are compared byte for byte, so the same picture must always
// give the same file; the smallest setting changes only how well it is packed.
TEST(OutputPngFile, TheSamePictureGivesTheSameBytesAndSmallestPacksNoWorse) {
    const IndexedPicture picture = patterned(640, 400, 16);
    std::string error;
    const auto first = platform::encodeIndexedPng(picture, {}, error);
    const auto again = platform::encodeIndexedPng(picture, {}, error);
    // Only the smallest setting differs here; an aspect would add bytes of its own and spoil the
    // size comparison.
    const auto smallest = platform::encodeIndexedPng(picture, {std::nullopt, true}, error);
    ASSERT_TRUE(first && again && smallest) << error;
    EXPECT_EQ(*first, *again);
    EXPECT_LE(smallest->size(), first->size());
    // Tighter packing must not alter a pixel, so the smallest file is decoded as well.
    EXPECT_EQ(testing_support::readPng(*smallest).indices, picture.indices);
}

TEST(OutputPngFile, AMalformedPictureIsRefusedWithAReason) {
    struct Case {
        const char* name;
        IndexedPicture picture;
    };
    IndexedPicture shortOfIndices = patterned(8, 8, 16);
    // Leaves 63 indices for 64 pixels.
    shortOfIndices.indices.pop_back();
    // The negative size comes with 64 indices on purpose: -8 * -8 is 64, so comparing the count
    // with the product alone would accept it. 257 colours are more than an 8-bit index can reach.
    const Case cases[] = {
        {"no width", IndexedPicture{0, 8, {}, 16}},
        {"no height", IndexedPicture{8, 0, {}, 16}},
        {"a negative size", IndexedPicture{-8, -8, std::vector<std::uint8_t>(64), 16}},
        {"fewer indices than pixels", shortOfIndices},
        {"no palette", IndexedPicture{1, 1, {0}, 0}},
        {"a palette past 256", IndexedPicture{1, 1, {0}, 257}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::encodeIndexedPng(c.picture, {}, error)) << c.name;
        EXPECT_EQ(error, "malformed picture") << c.name;
    }
}

TEST(OutputPngFile, AnRgbPictureReadsBackAsItsColoursWithoutAlpha) {
    // Each value holds red, green and blue in its low three bytes. The top byte varies to show
    // that it has no effect: 0x00405060 still gives 40 50 60, and 0x80000000 gives plain black.
    const std::vector<std::uint32_t> pixels{0xFF102030, 0x00405060, 0xFFFFFFFF, 0x80000000, 0xFF0000AA, 0xFFAA0000};
    std::string error;
    auto encoded = platform::encodeRgbPng({3, 2}, pixels, error);
    ASSERT_TRUE(encoded) << error;
    auto read = testing_support::readPng(*encoded);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.width, 3u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.colourType, PNG_COLOR_TYPE_RGB);
    const std::vector<std::uint8_t> expected{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xFF, 0xFF, 0xFF,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0x00, 0x00};
    // For an RGB file the reader's indices hold three bytes per pixel, row by row, here 3 * 2 * 3
    // = 18.
    EXPECT_EQ(read.indices, expected);
    // Six pixels cannot fill 3 by 3, which needs nine.
    EXPECT_FALSE(platform::encodeRgbPng({3, 3}, pixels, error));
    EXPECT_EQ(error, "malformed picture");
}

}  // namespace
