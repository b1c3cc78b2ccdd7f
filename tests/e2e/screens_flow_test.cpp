// Whole runs of the game through the presentation screens: the intro's tones and
// the keys typed meanwhile, the title wipe over the menu, and the help pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/headless_run.h"
#include "e2e/shell_shots.h"

namespace {

using shell_shots::bitmapText;
using shell_shots::cellText;
using shell_shots::kToTheMenu;


TEST(IntroRun, PacesTheBallWithSilentTicksAndKeepsTheKeysTypedMeanwhile) {
    auto run = e2e::runHeadless(RALLY_BINARY,
                                "3000 text Kim\n10 key Enter\n9000 shot greeting\n10 key Space\n"
                                "1500 close\n");
    ASSERT_EQ(run.status, 0) << run.describe();
    std::vector<std::string> tones;
    std::vector<double> times;
    for (const auto& entry : run.log()) {
        if (entry.event.rfind("tone ", 0) == 0) {
            tones.push_back(entry.event);
            times.push_back(entry.timeMs);
        }
    }
    std::vector<std::string> letterTones;
    int silent = 0;
    for (const auto& tone : tones) {
        if (tone == "tone 0 1") ++silent;
        else letterTones.push_back(tone);
    }
    EXPECT_EQ(silent, 194);
    EXPECT_EQ(letterTones, (std::vector<std::string>{"tone 400 1", "tone 395 1", "tone 390 1", "tone 385 1",
                                                     "tone 380 1", "tone 375 1", "tone 370 1", "tone 365 1",
                                                     "tone 360 1", "tone 355 1", "tone 200 1", "tone 205 1",
                                                     "tone 210 1"}));
    // V follows the 16th silent tick, the 3 the 104th.
    ASSERT_EQ(tones.size(), 207u);
    EXPECT_EQ(tones[16], "tone 400 1");
    EXPECT_EQ(tones[104 + 10], "tone 200 1");
    // Only the tones pace the walk: no call comes more than a tick after the one
    // before, and together they take about the 207 ticks the tones last.
    const double tick = 1000.0 / 18.2;
    for (std::size_t k = 1; k < times.size(); ++k) EXPECT_LE(times[k] - times[k - 1], tick + 0.01) << k;
    EXPECT_GT(times.back() - times.front(), 200 * tick);

    auto greeting = run.pngShot("greeting");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(cellText(*greeting, 1, 1, 23), "What is your name? Kim ");
    EXPECT_EQ(cellText(*greeting, 2, 1, 28), "Welcome to vantroPong, Kim. ");
}

TEST(TitleWipeRun, RedThenBlackCurtainOverTheMenuBeforeAOnePlayerMatch) {
    // At delay 400 each row takes 2.5 ms: 241 ms after the key rows 0 to 96
    // are drawn.
    auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu + "50 key Enter\n241 shot red\n500 shot black\n100 close\n");
    ASSERT_EQ(run.status, 0) << run.describe();
    auto menu = run.pngShot("menu");
    auto red = run.pngShot("red");
    auto black = run.pngShot("black");
    ASSERT_TRUE(menu && red && black);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (y <= 96) {
                ASSERT_EQ(red->pixel(x, y), 40) << x << ", " << y;
                ASSERT_EQ(black->pixel(x, y), 0) << x << ", " << y;
            } else {
                ASSERT_EQ(red->pixel(x, y), menu->pixel(x, y)) << x << ", " << y;
                bool title = y >= 108 && y < 116 && black->pixel(x, y) == 15;
                if (!title) {
                    ASSERT_EQ(black->pixel(x, y), 40) << x << ", " << y;
                }
            }
        }
    }
    EXPECT_EQ(bitmapText(*black, 109, 108, 13, 15), "Vantro Sports");
}

TEST(HelpRun, FourKeysOfAnyKindLeadThroughThePagesBackToTheMenu) {
    auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu +
                                                  "50 key Up\n50 key Up\n50 key Up\n50 key Space\n"
                                                  "100 shot page1\n50 key Escape\n100 shot page2\n50 key Up\n"
                                                  "100 shot page3\n50 key F5\n100 shot page4\n50 key q\n"
                                                  "100 shot back\n50 key Escape\n500 key Space\n");
    ASSERT_EQ(run.status, 0) << run.describe();
    auto back = run.pngShot("back");
    ASSERT_TRUE(back);
    EXPECT_EQ(bitmapText(*back, 0, 48, 4, 14), "Help");
    EXPECT_EQ(bitmapText(*back, 0, 0, 18, 15), "Vantro sports ponG");
    // The pages' texts are the help's own tests' to pin: here, each key shows
    // a page of its own, headed by white lettering that is not the menu's.
    std::vector<std::string> headings = {bitmapText(*back, 0, 0, 40, 15)};
    for (const char* name : {"page1", "page2", "page3", "page4"}) {
        auto shot = run.pngShot(name);
        ASSERT_TRUE(shot) << name;
        const std::string heading = bitmapText(*shot, 0, 0, 40, 15);
        EXPECT_EQ(heading.find(testing_support::kNoCharacter), std::string::npos) << name << ": " << heading;
        EXPECT_NE(heading, std::string(40, ' ')) << name;
        for (const auto& before : headings) EXPECT_NE(heading, before) << name;
        headings.push_back(heading);
    }
}

}  // namespace
