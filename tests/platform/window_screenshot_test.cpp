// Screenshots: indexed PNG files with the VGA palette and the 4:3 pixel aspect,
// under fresh names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

#include "platform/host_settings/settings_file.h"
#include "platform/window/screenshot.h"
#include "support/png_reader.h"
#include "support/portable.h"
#include "support/text_files.h"
#ifdef __linux__
#include "support/child_process.h"
#endif

namespace {

namespace fs = std::filesystem;

using testing_support::ReadPng;

// Saves screens as PNG files into a temporary folder and reads them back to compare size, palette,
// pixel aspect and colour indices with the screen. The fixture makes the folder before each test
// and removes it afterwards, so file numbers start afresh. A failed save comes back as an empty
// result with its reason in a string, and the full disk is built in a child process that reports
// by a status number.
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
    // Checked first, and fatally, because the loop indexes the palette up to entries.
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
    // The sum is cut to a byte, so row 0 runs through all 256 indices and starts again, and each
    // row starts 3 further on; a shifted or swapped row would not match.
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
    // Six pixels to a unit across and five down: 320 / 6 is 53.3 and 200 / 5 is 40, which is 4:3.
    // With the unit unknown, only this ratio has a meaning.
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
    // This save has to skip the file that was there before and the one just saved, so it gets
    // number 3.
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
    // The missing folder must not be created along the way.
    EXPECT_TRUE(fs::is_empty(directory));
}

#ifdef __linux__
// A screenshot and a settings save on a full disk say it in the same words,
// and leave nothing behind: one page of tmpfs, filled, in a mount namespace
// of its own.
TEST_F(Screenshot, AFullDiskIsSaidAsTheSettingsSayIt) {
    constexpr int kCannotMount = 77;
    const fs::path small = directory / "small";
    fs::create_directories(small);
    const int status = testing_support::inChild([&] {
        // The mounts are made private before tmpfs is mounted, so that it does not spread to the
        // namespace the test came from.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") != 0)
            return kCannotMount;
        // 64 KiB into a 4 KiB file system fills it; the unnamed stream closes at the end of the
        // statement, before the first save.
        std::ofstream(small / "filler") << std::string(64 * 1024, 'x');
        platform::Screen screen;
        std::string why;
        if (platform::saveScreenshot(screen, small.string(), "rally", why)) return 1;
        if (why != (small / "rally-0001.png").string() + ": the disk is full") return 2;
        const auto settings = platform::saveHostSettings(small / "settings.toml", platform::HostSettings{});
        if (settings != "settings not saved: " + (small / "settings.toml").string() + ": the disk is full") return 3;
        if (fs::exists(small / "rally-0001.png") || fs::exists(small / "settings.toml")) return 4;
        return 0;
    });
    // Mounting needs rights a test run may not have, so this case is skipped and not failed.
    if (status == kCannotMount) GTEST_SKIP() << "no way to mount a small file system here";
    EXPECT_EQ(status, 0) << "1: saved, 2: the screenshot's words, 3: the settings' words, 4: a file left";
}
#endif

}  // namespace
