// Whole runs of the game through the options menu and the password entry: what
// the main menu's panel shows afterwards, and that the delay file stays as it
// was.
#include <gtest/gtest.h>

#include <string>

#include "e2e/headless_run.h"
#include "support/screen_text.h"

namespace {

using testing_support::cellText;

// Past the intro: the name, the greeting's key, and time for the title wipe.
const std::string kToTheMenu =
    "12000 text Ann\n"
    "10 key Enter\n"
    "10 key Space\n"
    "3000 shot before\n";

// From the menu, Escape shows the credits and their key ends the program.
const std::string kToTheEnd =
    "500 shot after\n"
    "50 key Escape\n"
    "2000 key Space\n";

TEST(SettingsFlow, ANewDelayShowsInThePanelAndLeavesTheDelayFileAlone) {
    const std::string script = kToTheMenu +
                               "50 key Down\n50 key Down\n50 key Down\n50 key Down\n"
                               "50 key Enter\n"  // Options
                               "50 key Up\n50 key Up\n50 key Enter\n"  // Change Delay Time
                               "50 text 500\n50 key Enter\n"
                               "50 key Escape\n" +
                               kToTheEnd;
    e2e::HeadlessOptions options;
    options.files = {{"delay.txt", "250\r\n"}};
    auto run = e2e::runHeadless(RALLY_BINARY, script, options);
    ASSERT_EQ(run.status, 0) << run.describe();
    EXPECT_EQ(run.workFile("delay.txt"), "250\r\n");
    auto before = run.pngShot("before");
    auto after = run.pngShot("after");
    ASSERT_TRUE(before && after) << run.describe();
    EXPECT_EQ(cellText(*before, 20, 1, 11), "Delay: 250 ");
    EXPECT_EQ(cellText(*after, 20, 1, 11), "Delay: 500 ");
}

TEST(SettingsFlow, TheFinalOpponentsPasswordShowsInThePanel) {
    const std::string script = kToTheMenu +
                               "50 key Down\n50 key Down\n50 key Down\n"
                               "50 key Enter\n"  // Enter Password
                               "50 text QUILBE\n50 key Enter\n" +
                               kToTheEnd;
    auto run = e2e::runHeadless(RALLY_BINARY, script);
    ASSERT_EQ(run.status, 0) << run.describe();
    auto after = run.pngShot("after");
    ASSERT_TRUE(after) << run.describe();
    EXPECT_EQ(cellText(*after, 21, 1, 22), "Wins this session: 24 ");
    EXPECT_EQ(cellText(*after, 22, 1, 24), "Next Opponent: VantroMan");
    EXPECT_EQ(cellText(*after, 23, 1, 31), "Opponent's Password:No Password");
}

}  // namespace
