// The password entry: every password leads to its level at once; anything else
// is refused with one key and leaves the level alone.
#include <gtest/gtest.h>

#include "rally/settings/settings.h"
#include "rally/settings_support.h"
#include "rally/shell/shell.h"

namespace {

using testing_support::GameTest;
using settings_test::cellText;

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

// The passwords are the ladder's, which its own test pins: each one the ladder
// shows leads back to its level. The final opponent's, which it never shows,
// is pinned below.
TEST_F(PasswordEntry, EveryPasswordTheLadderShowsLeadsToItsLevelWithoutAKeyWait) {
    int levelsWithAPassword = 0;
    for (int level = -1; level <= 24; ++level) {
        session().level = static_cast<float>(level);
        rally::lookUpOpponent(game);
        const std::string password = session().opponentPassword;
        if (password == "No Password") continue;
        SCOPED_TRACE(password);
        ++levelsWithAPassword;
        session().level = 23;
        type(password);
        // No key follows the entry: a key wait would run out of keys and throw.
        ASSERT_NO_THROW(rally::passwordEntry(game));
        EXPECT_EQ(session().level, level);
        EXPECT_EQ(cellText(screen(), 4, 1, 19), std::string(19, ' '));
    }
    EXPECT_EQ(levelsWithAPassword, 24) << "levels -1 to 22";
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
    // "No Password" is what the ladder shows where there is none.
    const char* kWrong[] = {"flant", "Flant",  "quilbe", "FLAN",       "FLANTS",
                            "QUILB", "VANTRO", "",       "FL ANT", "No Password"};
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
