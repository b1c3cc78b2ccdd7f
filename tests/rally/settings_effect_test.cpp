// The settings chosen in the options menu as the next one-player match sees
// them, and the paddle colour picker's memory across a match.
#include <gtest/gtest.h>

#include "rally/match/match.h"
#include "rally/settings/settings.h"
#include "rally/settings_support.h"

namespace {

using settings_test::kDown;
using settings_test::kEnter;
using settings_test::kEscape;
using settings_test::kSpace;
using settings_test::kUp;

class SettingsInAMatch : public testing_support::GameTest {
protected:
    SettingsInAMatch() {
        session().playerName = "Ann";
        session().opponentName = "      Bryn";
        session().opponentColour = 6;
    }
    void visitOptions(std::initializer_list<std::string> codes) {
        keys(codes);
        rally::optionsMenu(game);
    }
    // Serves, lets `codes` reach the first frames, and leaves with Escape.
    void playBriefly(std::initializer_list<std::string> codes = {}) {
        backend.key(kSpace);
        keys(codes);
        backend.key(kEscape);
        rally::onePlayerMatch(game);
    }
};

TEST_F(SettingsInAMatch, HotPinkShowsInThePlayersPoints) {
    visitOptions({kEnter, kDown, kDown, kDown, kDown, kDown, kEnter, kEscape});
    ASSERT_EQ(session().paddleColour, 13);
    playBriefly();
    // " 0 " from column 15 of the score line: the digit is the only ink.
    EXPECT_EQ(settings_test::cellText(screen(), 1, 15, 3), " 0 ");
    EXPECT_TRUE(settings_test::inkIn(screen(), 1, 15, 3, 13));
}

TEST_F(SettingsInAMatch, BronzeIsTheCourt) {
    visitOptions({kDown, kDown, kDown, kDown, kEnter, kUp, kEnter, kEscape});
    ASSERT_EQ(session().backgroundColour, 140);
    playBriefly();
    EXPECT_EQ(screen().pixel(80, 150), 140);
    EXPECT_EQ(screen().pixel(240, 30), 140);
}

TEST_F(SettingsInAMatch, ASlowPaddleMovesOnePixelAKey) {
    visitOptions({kDown, kDown, kDown, kEnter, kUp, kEnter, kEscape});
    ASSERT_EQ(session().paddleSpeed, 2);
    playBriefly({kDown});
    // Served with its top on row 60; one key later it covers rows 61 to 111.
    EXPECT_EQ(screen().pixel(5, 60), 120);
    EXPECT_EQ(screen().pixel(5, 61), 54);
    EXPECT_EQ(screen().pixel(5, 111), 54);
    EXPECT_EQ(screen().pixel(5, 112), 120);
}

TEST_F(SettingsInAMatch, ThePaddleColourPickerRemembersItsPlaceAcrossAMatch) {
    visitOptions({kEnter, kDown, kDown, kEscape, kEscape});  // left on "Light Blue"
    playBriefly();
    visitOptions({kEnter, kEnter, kEscape});
    EXPECT_EQ(session().paddleColour, 9);
}

}  // namespace
