// Screenshots: indexed PNG files with the VGA palette and the 4:3 pixel aspect,
// under fresh names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/png_reader.h"
#include "support/portable.h"
#include "platform/window/screenshot.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;

using testing_support::ReadPng;

ReadPng readPng(const fs::path& path) { return testing_support::readPng(testing_support::readWholeFile(path)); }

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override { directory = testing_support::makeTemporaryFolder("rally-shot-test-"); }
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
