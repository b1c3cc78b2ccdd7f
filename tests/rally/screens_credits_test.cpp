// The credits: the mirrored stripe fans, the centred credits and the end of the
// program after one key.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rally/screens/screens.h"
#include "shell_support.h"

namespace {

using shell_testing::bitmapText;
using shell_testing::GameRig;

struct CreditsRun {
    GameRig rig;
    std::optional<platform::Screen> picture;
    std::optional<int> status;
    explicit CreditsRun(const std::string& key) {
        rig.io.setTextScreen();
        rig.backend.at(250, [this] { picture = rig.screen(); });
        rig.backend.keyAt(500, key);
        status = rig.runToEnd(rally::creditsScreen);
    }
};

TEST(Credits, AnyKeyEndsTheProgramWithStatusZero) {
    for (std::string key : {std::string("q"), std::string(1, platform::keys::kEscape),
                            platform::keys::extended(platform::keys::kScanUp), std::string(1, platform::keys::kEnter)}) {
        CreditsRun run(key);
        EXPECT_EQ(run.status, 0);
        EXPECT_NEAR(run.rig.backend.now, 500, 1.0);
        EXPECT_EQ(run.rig.screen().mode, platform::ScreenMode::graphics);
    }
}

TEST(Credits, ShowsTheCentredCreditsOverTheStripes) {
    CreditsRun run("q");
    ASSERT_TRUE(run.picture);
    struct Line {
        int y;
        std::string text;
        int colour;
    };
    for (const Line& line : {Line{24, "VantroPong 3.2", 0}, Line{34, "(C) Vantro Software", 0},
                             Line{64, "Special thanks to:", 0}, Line{80, "Orwen Taskil", 0},
                             Line{120, "Programming/Graphics:", 32}, Line{128, "done by Velmond Toras", 32},
                             Line{136, "for Vantro Software", 32}}) {
        int length = static_cast<int>(line.text.size());
        EXPECT_EQ(bitmapText(*run.picture, 161 - 4 * length, line.y, length, line.colour), line.text);
    }
}

TEST(Credits, StripeColoursStartWithYellowThenRepeatFourShades) {
    CreditsRun run("q");
    ASSERT_TRUE(run.picture);
    const auto& p = *run.picture;
    // Pair x is the line from (0, 199) to (x, 0) and its mirror. Near the top
    // left corner, row 10 shows the first pairs side by side.
    const int firstPairs[] = {14, 44, 67, 68, 68, 44};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(p.pixel(x, 10), firstPairs[x]) << x;
    const int cycle[] = {44, 67, 68, 68};
    // On the top edge the later pair wins: pair max(x, 319 - x).
    for (int x = 0; x < 320; ++x) {
        int pair = std::max(x, 319 - x);
        EXPECT_EQ(p.pixel(x, 0), cycle[(pair - 1) % 4]) << x;
    }
    EXPECT_EQ(p.pixel(319, 0), 68);
    // Below both diagonals the screen stays black.
    for (auto [x, y] : {std::pair{160, 150}, {160, 199}, {100, 190}, {220, 190}}) EXPECT_EQ(p.pixel(x, y), 0);
}

}  // namespace
