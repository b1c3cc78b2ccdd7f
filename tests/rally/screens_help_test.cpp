// The help pages: four pages of white lettering on the same grey fans, one key
// each.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "rally/screens/screens.h"
#include "shell_support.h"

namespace {

using shell_testing::bitmapText;
using shell_testing::GameRig;

struct Line {
    int y;
    std::string text;
};
using Page = std::vector<Line>;

// The pages by number (from 0). The second, which docs/screens/help.png shows
// whole, is pinned there (scripts/check-screens.sh) and held here only to the
// rules every page keeps.
const std::map<std::size_t, Page> kPinnedPages = {
    {0,
     {{0, "Help Contents"}, {8, "I.   Gameplay"}, {16, "II.  Options"}, {24, "III. Other"},
      {188, "Any key to continue"}}},
    {2,
     {{0, "II. Options"},
      {8, "You can change your paddle"},
      {16, "color, the ball server, the"},
      {24, "ball speed, the background"},
      {32, "color, and your paddle speed"},
      {40, "through the options menu."}}},
    {3,
     {{0, "Need more help?"},
      {16, "http://www.vantro.example"},
      {24, "              /games/pong/"},
      {48, "Or email us at:"},
      {56, "help@vantro.example"}}},
};

const std::vector<std::string> kKeys = {"a", std::string(1, platform::keys::kEscape),
                                        platform::keys::extended(platform::keys::kScanUp), "b"};

struct HelpRun {
    GameRig rig;
    std::vector<platform::Screen> pages;
    explicit HelpRun(std::size_t keys) {
        rig.io.setGraphicsScreen();
        for (std::size_t i = 0; i < keys; ++i) {
            rig.backend.at(100.0 * i + 50, [this] { pages.push_back(rig.screen()); });
            rig.backend.keyAt(100.0 * (i + 1), kKeys[i]);
        }
    }
};

// Where a page's lines sit: on the text rows from the top down to y = 176, and
// on the key line's row at y = 188.
std::vector<int> lineRows() {
    std::vector<int> rows;
    for (int y = 0; y <= 176; y += 8) rows.push_back(y);
    rows.push_back(188);
    return rows;
}

// The white lettering on each of those rows, 40 characters from x = 0.
std::map<int, std::string> whiteLines(const platform::Screen& screen) {
    std::map<int, std::string> lines;
    for (int y : lineRows()) lines[y] = bitmapText(screen, 0, y, 40, 15);
    return lines;
}

TEST(HelpPages, AreWhiteLetteringOnTheirRowsEachPageItsOwn) {
    HelpRun run(4);
    rally::helpPages(run.rig.game);
    ASSERT_EQ(run.pages.size(), 4u);
    std::set<std::map<int, std::string>> seen;
    for (std::size_t n = 0; n < 4; ++n) {
        const auto& screen = run.pages[n];
        const auto lines = whiteLines(screen);
        bool anyText = false;
        for (const auto& [y, line] : lines) {
            EXPECT_EQ(line.find(testing_support::kNoCharacter), std::string::npos)
                << "page " << n << ", y " << y << ": \"" << line << "\" is not lettering alone";
            anyText = anyText || line != std::string(40, ' ');
        }
        EXPECT_TRUE(anyText) << "page " << n;
        EXPECT_TRUE(seen.insert(lines).second) << "page " << n << " repeats an earlier one";
        // White only in the rows' lettering: none between the last text row and
        // the key line, nor below it.
        for (int y : {184, 185, 186, 187, 196, 197, 198, 199})
            for (int x = 0; x < 320; ++x) ASSERT_NE(screen.pixel(x, y), 15) << "page " << n << " (" << x << ", " << y << ")";
    }
}

TEST(HelpPages, ShowTheLinesOfTheirPage) {
    HelpRun run(4);
    rally::helpPages(run.rig.game);
    ASSERT_EQ(run.pages.size(), 4u);
    for (const auto& [n, page] : kPinnedPages) {
        std::map<int, std::string> expected;
        for (int y : lineRows()) expected[y] = std::string(40, ' ');
        for (const Line& line : page) expected[line.y] = line.text + std::string(40 - line.text.size(), ' ');
        EXPECT_EQ(whiteLines(run.pages[n]), expected) << "page " << n;
    }
}

TEST(HelpPages, DrawTheSameGreyBackgroundOnEveryPage) {
    HelpRun run(4);
    rally::helpPages(run.rig.game);
    ASSERT_EQ(run.pages.size(), 4u);
    for (int x = 0; x < 320; ++x) {
        if (x == 159) continue;  // where the lower fan starts
        EXPECT_EQ(run.pages[0].pixel(x, 199), 16 + (x + 1) % 9) << x;
    }
    for (std::size_t n = 1; n < 4; ++n) {
        for (int i = 0; i < 320 * 200; ++i) {
            int a = run.pages[0].pixels[i], b = run.pages[n].pixels[i];
            if (a != 15 && b != 15) {
                ASSERT_EQ(a, b) << "page " << n << " pixel " << i;
            }
        }
    }
    for (int i = 0; i < 320 * 200; ++i) {
        int p = run.pages[2].pixels[i];
        ASSERT_TRUE(p == 0 || p == 15 || (p >= 16 && p <= 24)) << i;  // 0 where no line passes
    }
}

TEST(HelpPages, NeedExactlyFourKeys) {
    HelpRun four(4);
    rally::helpPages(four.rig.game);
    EXPECT_NEAR(four.rig.backend.now, 400, 1.0);

    HelpRun three(3);
    EXPECT_THROW(rally::helpPages(three.rig.game), testing_support::KeysRanOut);
    EXPECT_EQ(three.pages.size(), 3u);
}

}  // namespace
