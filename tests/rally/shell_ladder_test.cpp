// The opponent ladder lookup: every row, the colour rules, and the levels that
// have no row.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "rally/shell/shell.h"
#include "shell_support.h"

namespace {

using shell_testing::GameRig;

// Checks the lookup that reads the session's level and writes the opponent's name, password and
// colour back into the same session. The tests split the levels into fixed rows 0 to 23, the
// background-coloured -1, the random-coloured 24, and values that match no row. Where random
// numbers matter, a second rig serves as a twin with the same sequence, so the number of draws is
// checked as well as their values.
struct Rung {
    float level;
    std::string name;
    std::string password;
    float colour;
};

// Levels -1 (colour checked with the background) to 23.
const Rung kFixedRungs[] = {
    {0, "      Bryn", "FLANT", 6},      {1, "   Corvell", "ZEBKO", 40},
    {2, "  Marisole", "HUTRA", 37},     {3, "   Tobiash", "MIRXO", 12},
    {4, "   Lorimer", "TOPGE", 28},     {5, "     Elsin", "KRIMS", 45},
    {6, "      Oswy", "YALNO", 150},    {7, "   Bexford", "BISCU", 66},
    {8, "     Tavin", "NEVRA", 100},    {9, "   Rosamel", "GORTH", 5},
    {10, "      Dunc", "WUMPA", 88},    {11, "      Brek", "CLOVE", 15},
    {12, "    Imogra", "SMARG", 72},    {13, "      Nuri", "FRIDO", 53},
    {14, "     Orlin", "THELM", 38},    {15, "   Anselby", "OBRIK", 43},
    {16, "      Evor", "PRUNE", 124},   {17, "    Thorne", "VELDT", 114},
    {18, "     Magus", "HOSKA", 128},   {19, "    Calder", "JEMBO", 102},
    {20, "     Fenwy", "RAXEL", 44},    {21, "    Baxley", "CUVIN", 105},
    {22, "Ermenegild", "DORTA", 110},   {23, "     Quill", "No Password", 93},
};

TEST(Ladder, EveryFixedRungGivesItsNamePasswordAndColour) {
    for (const Rung& rung : kFixedRungs) {
        // A fresh rig for each rung, so a field the lookup failed to set cannot pass on the
        // previous rung's value.
        GameRig rig;
        rig.game.session.level = rung.level;
        rally::lookUpOpponent(rig.game);
        EXPECT_EQ(rig.game.session.opponentName, rung.name) << "level " << rung.level;
        // Names are padded on the left to ten characters, as in six blanks before "Bryn"; the menu
        // panel prints them with that padding.
        EXPECT_EQ(rig.game.session.opponentName.size(), 10u) << "level " << rung.level;
        EXPECT_EQ(rig.game.session.opponentPassword, rung.password) << "level " << rung.level;
        EXPECT_EQ(rig.game.session.opponentColour, rung.colour) << "level " << rung.level;
    }
}

TEST(Ladder, HiddenOpponentTakesTheBackgroundColourOfTheMoment) {
    GameRig rig;
    rig.game.session.level = -1;
    // One rig serves all three passes, so a colour kept from the previous pass would fail.
    for (float background : {120.0f, 0.0f, 140.0f}) {
        rig.game.session.backgroundColour = background;
        rally::lookUpOpponent(rig.game);
        EXPECT_EQ(rig.game.session.opponentName, " Invisiman");
        EXPECT_EQ(rig.game.session.opponentPassword, "QUORM");
        EXPECT_EQ(rig.game.session.opponentColour, background);
    }
}

TEST(Ladder, FinalOpponentDrawsOneRandomColourPerLookup) {
    GameRig rig;
    GameRig twin;  // the same random sequence, read directly
    rig.game.session.level = 24;
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        rally::lookUpOpponent(rig.game);
        float colour = rig.game.session.opponentColour;
        // A unit value of 0.5 gives floor(36) + 32 = 68; values from 0 up to but not including 1
        // give 32 to 103.
        float expected = std::floor(twin.io.randomUnit() * 72.0) + 32;
        // One extra or missing draw puts the twin out of step for good, so the loop stops at the
        // first mismatch.
        ASSERT_EQ(colour, expected) << "lookup " << i;
        ASSERT_GE(colour, 32);
        ASSERT_LE(colour, 103);
        seen.insert(colour);
    }
    EXPECT_EQ(rig.game.session.opponentName, " VantroMan");
    EXPECT_EQ(rig.game.session.opponentPassword, "No Password");
    // Of 72 possible colours, more than 20 must turn up, which rules out a colour that hardly
    // varies.
    EXPECT_GT(seen.size(), 20u);
}

TEST(Ladder, LevelsWithoutARowChangeNothingAndDrawNoRandomNumber) {
    // The fractions show that the level is matched exactly: truncated, 0.5 would find row 0 and
    // 23.999 row 23.
    for (float level : {25.0f, 26.0f, -2.0f, 0.5f, 23.999f}) {
        GameRig rig;
        GameRig twin;
        rig.game.session.opponentName = " VantroMan";
        rig.game.session.opponentPassword = "No Password";
        rig.game.session.opponentColour = 77;
        rig.game.session.level = level;
        rally::lookUpOpponent(rig.game);
        EXPECT_EQ(rig.game.session.opponentName, " VantroMan") << level;
        EXPECT_EQ(rig.game.session.opponentPassword, "No Password") << level;
        EXPECT_EQ(rig.game.session.opponentColour, 77) << level;
        // The next numbers agree only if the lookup took none from the sequence.
        EXPECT_EQ(rig.io.randomUnit(), twin.io.randomUnit()) << level;
    }
}

}  // namespace
