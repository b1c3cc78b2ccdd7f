// The password entry: every password leads to its level at once; anything else
// is refused with one key and leaves the level alone.
#include <gtest/gtest.h>

#include "rally/settings/settings.h"
#include "rally/settings_support.h"
#include "rally/shell/shell.h"

namespace {

using testing_support::GameTest;
using settings_test::cellText;

struct PasswordCase {
    const char* password;
    float level;
};

// Written out here rather than taken from the game's constants, so that a slip
// in those shows.
const PasswordCase kPasswords[] = {
    {"FLANT", 0},  {"QUORM", -1}, {"ZEBKO", 1},  {"HUTRA", 2},  {"MIRXO", 3},
    {"TOPGE", 4},  {"KRIMS", 5},  {"YALNO", 6},  {"BISCU", 7},  {"NEVRA", 8},
    {"GORTH", 9},  {"WUMPA", 10}, {"CLOVE", 11}, {"SMARG", 12}, {"FRIDO", 13},
    {"THELM", 14}, {"OBRIK", 15}, {"PRUNE", 16}, {"VELDT", 17}, {"HOSKA", 18},
    {"JEMBO", 19}, {"RAXEL", 20}, {"CUVIN", 21}, {"DORTA", 22}, {"QUILBE", 24},
};

class PasswordEntry : public GameTest {
protected:
    PasswordEntry() {
        io.setTextColour(4);  // what the main menu leaves in force
        session().level = 23;  // no password leads here
    }
    void type(const std::string& entry) {
        backend.text(entry);
        backend.enter();
    }
};

TEST_F(PasswordEntry, EveryPasswordLeadsToItsLevelWithoutAKeyWait) {
    for (const auto& [password, level] : kPasswords) {
        SCOPED_TRACE(password);
        session().level = 23;
        type(password);
        // No key follows the entry: a key wait would run out of keys and throw.
        ASSERT_NO_THROW(rally::passwordEntry(game));
        EXPECT_EQ(session().level, level);
        EXPECT_EQ(cellText(screen(), 4, 1, 19), std::string(19, ' '));
    }
}

TEST_F(PasswordEntry, ShowsAdviceAndThePromptInTheColourInForce) {
    type("FLANT");
    rally::passwordEntry(game);
    EXPECT_EQ(cellText(screen(), 1, 1, 28), "Passwords are CASE SENSITIVE");
    EXPECT_EQ(cellText(screen(), 2, 1, 33), "Passwords need to be in uppercase");
    EXPECT_EQ(cellText(screen(), 3, 1, 16), "Password? FLANT ");
    for (int row = 1; row <= 3; ++row) EXPECT_TRUE(settings_test::inkIn(screen(), row, 1, 16, 4));
    EXPECT_EQ(io.textColour(), 4);
}

TEST_F(PasswordEntry, AnythingElseIsRefusedAndOneKeyReturns) {
    const char* kWrong[] = {"flant", "Flant", "quilbe", "FLAN", "FLANTS", "QUILB", "VANTRO",
                            "",      "FL ANT"};
    for (const char* entry : kWrong) {
        SCOPED_TRACE(entry);
        session().level = 7;
        type(entry);
        backend.key("x");  // dismisses the refusal
        backend.key("y");  // must still be waiting afterwards
        rally::passwordEntry(game);
        EXPECT_EQ(session().level, 7);
        EXPECT_EQ(cellText(screen(), 4, 1, 19), "Incorrect Password!");
        EXPECT_EQ(nextKey(), "y");
    }
}

TEST_F(PasswordEntry, TheRefusalWaitsForItsKey) {
    type("NOPE");
    EXPECT_THROW(rally::passwordEntry(game), testing_support::KeysRanOut);
    EXPECT_EQ(cellText(screen(), 4, 1, 19), "Incorrect Password!");
}

TEST_F(PasswordEntry, TheFinalOpponentsPasswordShowsTheFinalOpponent) {
    type("QUILBE");
    rally::passwordEntry(game);
    ASSERT_EQ(session().level, 24);
    rally::lookUpOpponent(game);
    EXPECT_EQ(session().opponentName, " VantroMan");
    EXPECT_EQ(session().opponentPassword, "No Password");
}

}  // namespace

namespace {

TEST_F(PasswordEntry, ThroughTheMainMenuThePanelNamesTheFinalOpponent) {
    session().menuChoice = 4;  // "Enter Password"
    session().level = 0;
    backend.enter();
    type("QUILBE");
    // The menu comes back and polls until the keys run out.
    EXPECT_THROW(rally::runMainMenu(game), testing_support::KeysRanOut);
    EXPECT_EQ(cellText(screen(), 21, 1, 22), "Wins this session: 24 ");
    EXPECT_EQ(cellText(screen(), 22, 1, 24), "Next Opponent: VantroMan");
    EXPECT_EQ(cellText(screen(), 23, 1, 31), "Opponent's Password:No Password");
}

}  // namespace
