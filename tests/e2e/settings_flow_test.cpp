// Whole runs of the game through the options menu and the password entry: what
// the main menu's panel shows afterwards, and that the delay file stays as it
// was.
#include <gtest/gtest.h>

#include <string>

#include "e2e/headless_run.h"
#include "platform/screen.h"

namespace {

// Printed text read back from the 8 x 8 cells of a graphics shot (row and
// column from 1); '?' for a cell that shows no printable character.
std::string shotText(const e2e::IndexedPng& image, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) {
        char found = '?';
        for (int code = 32; code < 127 && found == '?'; ++code) {
            const auto& rows = platform::glyph8x8(static_cast<unsigned char>(code));
            bool same = true;
            for (int r = 0; r < 8 && same; ++r)
                for (int b = 0; b < 8 && same; ++b)
                    same = ((rows[r] >> b) & 1u) ==
                           (image.pixel((c - 1) * 8 + 7 - b, (row - 1) * 8 + r) != 0);
            if (same) found = static_cast<char>(code);
        }
        text += found;
    }
    return text;
}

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
    EXPECT_EQ(shotText(*before, 20, 1, 11), "Delay: 250 ");
    EXPECT_EQ(shotText(*after, 20, 1, 11), "Delay: 500 ");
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
    EXPECT_EQ(shotText(*after, 21, 1, 22), "Wins this session: 24 ");
    EXPECT_EQ(shotText(*after, 22, 1, 24), "Next Opponent: VantroMan");
    EXPECT_EQ(shotText(*after, 23, 1, 31), "Opponent's Password:No Password");
}

}  // namespace
