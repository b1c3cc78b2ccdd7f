// Headless shots: the PNG read back with libpng, and the shape of the text dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/shots.h"
#include "platform/screen.h"
#include "support/portable.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;
using platform::ScreenMode;

std::string readFile(const fs::path& path) { return testing_support::readWholeFile(path); }
std::vector<std::string> lines(const std::string& text) { return testing_support::splitLines(text); }

// Every test gets a folder of its own and a newly built Screen, so a check that some file does not
// exist cannot be upset by what another test saved.
class HeadlessShotTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testing_support::makeTemporaryFolder("headless-shot-");
        screen = std::make_unique<platform::Screen>();
    }
    // Runs after a failed ASSERT in the test body too, so the temporary folder does not outlive a
    // broken test.
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::unique_ptr<platform::Screen> screen;
};

TEST_F(HeadlessShotTest, TheGraphicsScreenIsAnIndexedPngOverTheVgaPalette) {
    screen->mode = ScreenMode::graphics;
    // The sum is cut to a byte, so it wraps at 256 and spreads over the palette. Steps of 7 across
    // and 13 down make a shifted row or swapped axes show up as different pixels.
    for (int y = 0; y < platform::kScreenHeight; ++y)
        for (int x = 0; x < platform::kScreenWidth; ++x)
            screen->pixels[static_cast<std::size_t>(y * platform::kScreenWidth + x)] =
                static_cast<std::uint8_t>(x * 7 + y * 13);
    ASSERT_NO_THROW(platform::headless::saveShot(*screen, folder, "court"));
    EXPECT_FALSE(fs::exists(folder / "court.txt"));

    auto image = testing_support::readIndexedPng(folder / "court.png");
    ASSERT_TRUE(image) << "not an 8-bit indexed PNG";
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 200);
    // An ASSERT, because the loop below indexes all 256 entries.
    ASSERT_EQ(image->palette.size(), 256u);
    const auto& vga = platform::vgaPalette();
    for (std::size_t i = 0; i < 256; ++i) {
        testing_support::PaletteEntry expected{vga[i].r, vga[i].g, vga[i].b};
        EXPECT_EQ(image->palette[i], expected) << "palette entry " << i;
    }
    EXPECT_TRUE(std::equal(image->pixels.begin(), image->pixels.end(), screen->pixels.begin()));
    // Worked by hand from the pattern: 1 * 7 + 1 * 13 = 20.
    EXPECT_EQ(image->pixel(1, 1), 20);
}

TEST_F(HeadlessShotTest, TheTextScreenIsItsCharactersAndItsColours) {
    screen->mode = ScreenMode::text;
    const std::string hello = "Hello";
    for (std::size_t i = 0; i < hello.size(); ++i) screen->cells[i] = {hello[i], 14};
    // Row 2, column 3. The dump puts a space in place of the control character, yet the cell's
    // colour 10 is still written, as the checks on row 2 show.
    screen->cells[2 * 80 + 3] = {'\n', 10};  // a control character must not break the line
    // The last cell of the 80 by 25 screen, index 1999, so a dump that stops short is noticed.
    screen->cells[24 * 80 + 79] = {'X', 15};
    ASSERT_NO_THROW(platform::headless::saveShot(*screen, folder, "menu"));
    EXPECT_FALSE(fs::exists(folder / "menu.png"));

    auto text = lines(readFile(folder / "menu.txt"));
    auto colours = lines(readFile(folder / "menu.colours.txt"));
    // Rows up to 24 are indexed below, so a wrong line count has to end the test here.
    ASSERT_EQ(text.size(), 25u);
    ASSERT_EQ(colours.size(), 25u);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(text[static_cast<std::size_t>(row)].size(), 80u) << "row " << row;
        EXPECT_EQ(colours[static_cast<std::size_t>(row)].size(), 80u) << "row " << row;
    }
    EXPECT_EQ(text[0], "Hello" + std::string(75, ' '));
    EXPECT_EQ(text[2], std::string(80, ' '));
    EXPECT_EQ(text[24], std::string(79, ' ') + "X");
    // One hexadecimal digit stands for each cell's colour: 14 is e, 10 is a, 15 is f, and cells
    // never written show 7.
    EXPECT_EQ(colours[0], "eeeee" + std::string(75, '7'));
    EXPECT_EQ(colours[2], std::string(3, '7') + "a" + std::string(76, '7'));
    EXPECT_EQ(colours[24], std::string(79, '7') + "f");
}

TEST_F(HeadlessShotTest, AShotSavesTheScreenInTheModeAndStateOfItsMoment) {
    // The times count from the event before: words falls due at 10 and picture at 20. That is why
    // the first sleep, to 15, takes only words and the second, to 25, takes picture.
    auto parsed = platform::headless::parseScript("10 shot words\n10 shot picture\n");
    platform::headless::HeadlessBackend backend(parsed.events, {folder, 0});
    // The backend looks at this same Screen when a shot falls due, so changes made after attaching
    // are in the picture.
    backend.attach(*screen);
    screen->mode = ScreenMode::text;
    screen->cells[0] = {'A', 7};
    backend.sleepUntil(15);
    screen->mode = ScreenMode::graphics;
    screen->pixels[0] = 4;
    backend.sleepUntil(25);
    screen->pixels[0] = 9;  // after the shot: not in it

    EXPECT_EQ(readFile(folder / "words.txt").substr(0, 1), "A");
    EXPECT_FALSE(fs::exists(folder / "words.png"));
    auto picture = testing_support::readIndexedPng(folder / "picture.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixel(0, 0), 4);
    EXPECT_FALSE(fs::exists(folder / "picture.txt"));
}

}  // namespace
