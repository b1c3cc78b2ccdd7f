// Bitmap lettering: placement, the centring rule, clipping, and that only letter
// pixels are plotted.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rally/shell/shell.h"
#include "shell_support.h"

namespace {

using shell_testing::GameRig;

// Checks the lettering pixel by pixel against pictures built here from the font's own bits. Most
// of the work is in expectedPicture, which is given the left edge as a plain number, so the
// centring rule is tested against worked results and not against a copy of itself. The recolouring
// test instead compares the screen with its own earlier state. Each test builds its own rig and
// selects the graphics screen before it draws.
constexpr int kBackground = 9;
constexpr int kInk = 3;

// The picture expected after drawing `text` with its first cell at `left` on a
// screen of kBackground: font bits in kInk, everything else untouched.
std::array<std::uint8_t, platform::kScreenWidth * platform::kScreenHeight> expectedPicture(
    const std::string& text, int left, int top) {
    std::array<std::uint8_t, platform::kScreenWidth * platform::kScreenHeight> picture;
    // A std::array declared without an initialiser holds indeterminate values, so the fill must
    // come before any comparison.
    picture.fill(kBackground);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps codes above 127 from turning negative where char is signed.
        const auto& rows = platform::Platform::fontGlyph(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 8; ++r) {
            for (int b = 0; b < 8; ++b) {
                // Bit 7 is the leftmost pixel of a cell: b = 7 gives left + 8 * i, b = 0 gives
                // seven pixels further right.
                int x = left + 8 * static_cast<int>(i) + 7 - b;
                int y = top + r;
                // Clipping is per pixel. With left = -5 the first cell spans -5 to 2 and keeps
                // columns 0 to 2; unchecked, the index would land in a neighbouring row or outside
                // the array.
                bool onScreen = x >= 0 && x < platform::kScreenWidth && y >= 0 && y < platform::kScreenHeight;
                if (onScreen && ((rows[r] >> b) & 1)) picture[y * platform::kScreenWidth + x] = kInk;
            }
        }
    }
    return picture;
}

struct Placement {
    const char* name;
    std::string text;
    std::int16_t x, y;
    // For x = 320 this is 161 - 4 * length, so 13 characters start at 161 - 52 = 109. Other x
    // values, 319 and 321 included, are taken as they are.
    int expectedLeft;
};
void PrintTo(const Placement& c, std::ostream* out) { *out << c.name; }


class BitmapTextPlacement : public testing::TestWithParam<Placement> {};

TEST_P(BitmapTextPlacement, PlotsExactlyTheLetterPixels) {
    const Placement& c = GetParam();
    GameRig rig;
    rig.io.setGraphicsScreen();
    rig.io.fillBox(0, 0, 319, 199, kBackground);
    rally::drawBitmapText(rig.game, c.text, c.x, c.y, kInk);
    auto expected = expectedPicture(c.text, c.expectedLeft, c.y);
    for (int y = 0; y < platform::kScreenHeight; ++y) {
        for (int x = 0; x < platform::kScreenWidth; ++x) {
            ASSERT_EQ(rig.screen().pixel(x, y), expected[y * platform::kScreenWidth + x])
                << "at (" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapTextPlacement,
    testing::Values(
        Placement{"AtLeftEdge", "One Player", 0, 8, 0},
        Placement{"Indented", "Slow", 24, 64, 24},
        Placement{"CentredThirteen", "Press any key", 320, 100, 109},
        Placement{"CentredSingle", "X", 320, 0, 157},
        Placement{"CentredEmpty", "", 320, 50, 161},
        Placement{"JustLeftOfCentreCode", "Ab", 319, 20, 319},
        Placement{"JustRightOfCentreCode", "Ab", 321, 20, 321},
        Placement{"PastBottomRight", "Clipped text", 300, 196, 300},
        Placement{"NegativePosition", "Above", -5, -3, -5},
        Placement{"CentredTooLongStartsLeftOfZero",
                  "This line of text is longer than forty characters", 320, 150, 161 - 4 * 49}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapText, RedrawingInAnotherColourChangesOnlyTheLetters) {
    GameRig rig;
    rig.io.setGraphicsScreen();
    // The stripes use colours 100 to 139, so a pixel of colour 7 can only belong to a letter.
    for (int y = 0; y < 40; ++y) rig.io.drawLine(0, y, 319, y, 100 + y);
    rally::drawBitmapText(rig.game, "One Player", 0, 8, 7);
    auto before = rig.screen().pixels;
    rally::drawBitmapText(rig.game, "One Player", 0, 8, 14);
    int recoloured = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == 7) {
            EXPECT_EQ(rig.screen().pixels[i], 14) << "pixel " << i;
            ++recoloured;
        } else {
            EXPECT_EQ(rig.screen().pixels[i], before[i]) << "pixel " << i;
        }
    }
    // Without this the test would pass even if nothing had been drawn.
    EXPECT_GT(recoloured, 0);
}

TEST(BitmapText, CharactersWithoutAGlyphDrawNothingButKeepTheirCell) {
    GameRig rig;
    rig.io.setGraphicsScreen();
    rig.io.fillBox(0, 0, 319, 199, kBackground);
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // escape.
    rally::drawBitmapText(rig.game, std::string("A\xC4" "B", 3), 0, 0, kInk);
    auto expected = expectedPicture("A B", 0, 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rig.screen().pixels.begin()));
}

}  // namespace
