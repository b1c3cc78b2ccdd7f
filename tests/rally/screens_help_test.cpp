// The help pages: four pages of text on the same grey fans, one key each.
#include <gtest/gtest.h>

#include <optional>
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

const std::vector<Page> kPages = {
    {{0, "Help Contents"}, {8, "I.   Gameplay"}, {16, "II.  Options"}, {24, "III. Other"},
     {188, "Any key to continue"}},
    {{0, "I. Gameplay"},
     {8, "Gameplay is controlled in one player"},
     {16, "mode using the up and down arrows."},
     {24, "In two player mode, the second"},
     {32, "player uses Keypad 8 and Keypad 2"},
     {40, "with NumLock on."},
     {56, "Passwords: Passwords are only"},
     {64, "activated if you use ALL CAPS and"},
     {72, "type the right code word. Quill &"},
     {80, "VantroMan don't have passwords."},
     {96, "The wins this session is like a"},
     {104, "level counter. If you use a pass-"},
     {112, "word, you can jump to another level."},
     {120, "During the game you can press P to"},
     {128, "pause the game."},
     {136, "At any screen, you can press Esc"},
     {144, "to jump back to the previous"},
     {152, "screen. On the main screen, this"},
     {160, "is a quick way of exiting."},
     {188, "Any key to continue"}},
    {{0, "II. Options"},
     {8, "You can change your paddle"},
     {16, "color, the ball server, the"},
     {24, "ball speed, the background"},
     {32, "color, and your paddle speed"},
     {40, "through the options menu."}},
    {{0, "Need more help?"},
     {16, "http://www.vantro.example"},
     {24, "              /games/pong/"},
     {48, "Or email us at:"},
     {56, "help@vantro.example"}},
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

TEST(HelpPages, ShowEveryLineOfEveryPageAndNothingElseInWhite) {
    HelpRun run(4);
    rally::helpPages(run.rig.game);
    ASSERT_EQ(run.pages.size(), 4u);
    for (std::size_t n = 0; n < 4; ++n) {
        const auto& screen = run.pages[n];
        std::set<int> textRows;
        for (const Line& line : kPages[n]) {
            std::string padded = line.text + std::string(40 - line.text.size(), ' ');
            EXPECT_EQ(bitmapText(screen, 0, line.y, 40, 15), padded) << "page " << n << ", y " << line.y;
            for (int r = 0; r < 8; ++r) textRows.insert(line.y + r);
        }
        for (int y = 0; y < 200; ++y) {
            if (textRows.count(y)) continue;
            for (int x = 0; x < 320; ++x) ASSERT_NE(screen.pixel(x, y), 15) << "page " << n << " (" << x << ", " << y << ")";
        }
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
