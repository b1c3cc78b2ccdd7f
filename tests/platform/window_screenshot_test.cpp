// Screenshots: indexed PNG files with the VGA palette and the 4:3 pixel aspect,
// under fresh names.
#include <png.h>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/window/screenshot.h"

namespace {

namespace fs = std::filesystem;

struct ReadPng {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    png_uint_32 pixelsPerUnitX = 0, pixelsPerUnitY = 0;
    int unit = -1;
    std::vector<std::uint8_t> indices;
};

// Reads a PNG with libpng itself, so that the file is checked by an independent
// decoder.
ReadPng readPng(const fs::path& path) {
    ReadPng result;
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (!file) return result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return ReadPng{};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries)) result.palette.assign(palette, palette + entries);
    png_get_pHYs(png, info, &result.pixelsPerUnitX, &result.pixelsPerUnitY, &result.unit);
    result.indices.resize(static_cast<std::size_t>(result.width) * result.height);
    rows.resize(result.height);
    for (png_uint_32 y = 0; y < result.height; ++y) rows[y] = &result.indices[y * result.width];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    result.ok = true;
    return result;
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("rally-shot-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::optional<std::string> save(const platform::Screen& screen) {
        return platform::saveScreenshot(screen, directory.string(), "rally", error);
    }

    fs::path directory;
    std::string error;
};

void expectVgaPalette(const ReadPng& png, int entries) {
    ASSERT_EQ(png.palette.size(), static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const platform::Rgb& vga = platform::vgaPalette()[i];
        EXPECT_EQ(png.palette[i].red, vga.r) << "entry " << i;
        EXPECT_EQ(png.palette[i].green, vga.g) << "entry " << i;
        EXPECT_EQ(png.palette[i].blue, vga.b) << "entry " << i;
    }
}

TEST_F(Screenshot, GraphicsScreenIsSavedAsIndexedPngWithItsAspect) {
    platform::Screen screen;
    screen.mode = platform::ScreenMode::graphics;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) screen.pixels[y * 320 + x] = static_cast<std::uint8_t>(x + 3 * y);
    const auto path = save(screen);
    ASSERT_TRUE(path) << error;
    EXPECT_EQ(fs::path(*path).filename(), "rally-0001.png");

    const ReadPng png = readPng(*path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    expectVgaPalette(png, 256);
    EXPECT_EQ(png.pixelsPerUnitX, 6u);
    EXPECT_EQ(png.pixelsPerUnitY, 5u);
    EXPECT_EQ(png.unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_TRUE(std::equal(png.indices.begin(), png.indices.end(), screen.pixels.begin(), screen.pixels.end()));
}

TEST_F(Screenshot, TextScreenIsSavedInTheTextFontWithSixteenColours) {
    platform::Screen screen;
    screen.mode = platform::ScreenMode::text;
    screen.cells[0] = {'#', 12};
    const auto path = save(screen);
    ASSERT_TRUE(path) << error;
    const ReadPng png = readPng(*path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 400u);
    expectVgaPalette(png, 16);
    EXPECT_EQ(png.pixelsPerUnitX, 6u);
    EXPECT_EQ(png.pixelsPerUnitY, 5u);
    EXPECT_EQ(png.indices, platform::screenPicture(screen).indices);
}

TEST_F(Screenshot, NeverReplacesAFile) {
    { std::ofstream(directory / "rally-0001.png") << "keep"; }
    platform::Screen screen;
    const auto second = save(screen);
    const auto third = save(screen);
    ASSERT_TRUE(second && third) << error;
    EXPECT_EQ(fs::path(*second).filename(), "rally-0002.png");
    EXPECT_EQ(fs::path(*third).filename(), "rally-0003.png");
    std::ifstream kept(directory / "rally-0001.png");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "keep");
}

TEST_F(Screenshot, FailureIsReportedNotThrown) {
    platform::Screen screen;
    const auto path = platform::saveScreenshot(screen, (directory / "missing").string(), "rally", error);
    EXPECT_FALSE(path);
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(directory));
}

}  // namespace
