// A one-player match through the real program in headless mode: from the name
// entry through the menu and the title wipe to the serve prompt, a moment of
// play, Escape back to the menu, and the credits' end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "e2e/headless_run.h"
#include "support/screen_text.h"

namespace {

// By 20 s the intro, the greeting and both title wipes are long over and the
// match waits at its first serve.
constexpr std::string_view kScript =
    "0 text Ann\n"
    "1 key Enter\n"
    "1 key Space\n"
    "1 key Enter\n"
    "20000 shot serve\n"
    "1 key Space\n"
    "100 shot play\n"
    "1 key Escape\n"
    "500 shot menu\n"
    "1 key Escape\n"
    "500 key Space\n";

using testing_support::letteringIn;

bool areaIs(const testing_support::IndexedPng& shot, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (shot.pixel(x, y) != colour) return false;
    return true;
}

TEST(OnePlayerMatchRun, ServesPlaysAndLeavesWithEscape) {
    e2e::HeadlessOptions options;
    options.files = {{"delay.txt", "400\r\n"}};
    const auto run = e2e::runHeadless(RALLY_BINARY, std::string(kScript), options);
    ASSERT_EQ(run.status, 0) << run.describe();

    const auto serve = run.pngShot("serve");
    ASSERT_TRUE(serve) << run.describe();
    EXPECT_TRUE(letteringIn(*serve, "Press any key", 109, 100, 15));
    EXPECT_TRUE(letteringIn(*serve, "Vantro Sports", 109, 108, 15)) << "over the title wipe's last picture";

    const auto play = run.pngShot("play");
    ASSERT_TRUE(play) << run.describe();
    EXPECT_TRUE(letteringIn(*play, "VantroSports", 0, 0, 52));
    EXPECT_TRUE(letteringIn(*play, " 0 Ann", 14 * 8, 0, 54));
    EXPECT_TRUE(letteringIn(*play, "      Bryn 0 ", 26 * 8, 0, 6));
    EXPECT_TRUE(areaIs(*play, 0, 60, 10, 110, 54)) << "the player's paddle at its serve position";
    EXPECT_TRUE(areaIs(*play, 0, 9, 150, 9, 15)) << "top wall";
    EXPECT_TRUE(areaIs(*play, 200, 150, 300, 180, 120)) << "playing area";
    // "You Serve" sends the ball right; 100 ms of 10 ms frames take it about
    // ten pixels from column 159.
    int left = 320, right = -1;
    for (int y = 10; y < 199; ++y)
        for (int x = 0; x < 320; ++x)
            if (play->pixel(x, y) == 14) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE((left + right) / 2, 165);
    EXPECT_LE((left + right) / 2, 172);

    // Bounce tones of the point rise from 301; Escape then returns to the menu,
    // whose Escape shows the credits and ends the program.
    double previous = 300;
    bool inPlay = false;
    for (const auto& entry : run.log()) {
        if (entry.event == "shot serve") inPlay = true;
        if (entry.event == "shot menu") inPlay = false;
        if (!inPlay || entry.event.rfind("tone ", 0) != 0) continue;
        EXPECT_EQ(entry.event, "tone " + std::to_string(static_cast<int>(previous) + 1) + " 1");
        previous += 1;
    }
    const auto menu = run.pngShot("menu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(letteringIn(*menu, "One Player", 0, 8, 14)) << "the menu is back";
}

}  // namespace
