// The delay screen: the tips, the question, the judgement of the answer, and
// the way back to the graphics screen.
#include <gtest/gtest.h>

#include "rally/screens/screens.h"
#include "rally/settings/settings.h"
#include "rally/settings_support.h"
#include "rally/shell/shell.h"
#include "support/golden_shots.h"

namespace {

using testing_support::GameTest;
using settings_test::padded;
using settings_test::textRow;

constexpr const char* kTooLow = "Delay lower than 100!";
constexpr const char* kTooHigh = "Delay higher than 32000!";

// Keys are queued before the screen under test runs, and a run that needs more than were queued
// throws KeysRanOut. The tests use that to stop partway and look at the screen as it stood.
class DelayScreen : public GameTest {
protected:
    void answer(const std::string& text) {
        backend.text(text);
        backend.enter();
    }
    // Measured as a difference on the backend's own clock, since earlier calls may already have
    // moved it on.
    double titleWipeMs() {
        const double start = backend.now;
        rally::titleWipe(game);
        return backend.now - start;
    }
};

struct DelayCase {
    const char* typed;
    std::int32_t delayAfter;
    const char* message;  // on row 13; "" for none, and then no key is awaited
};

// The fractional rows fit rounding to the nearest whole number, halves to even, before the limits
// are checked: 99.5 becomes 100 and is accepted, 32000.5 becomes 32000, but 32001.5 becomes 32002
// and is refused. Likewise -0.4 becomes 0, which keeps the old delay without a message, as an
// empty answer does.
const DelayCase kAnswers[] = {
    {"0", 400, ""},          {"", 400, ""},           {"99", 400, kTooLow},
    {"100", 100, ""},        {"32000", 32000, ""},    {"32001", 400, kTooHigh},
    {"-5", 400, kTooLow},    {"250.4", 250, ""},      {"99.5", 100, ""},
    {"32000.5", 32000, ""},  {"32001.5", 400, kTooHigh}, {"-0.4", 400, ""},
    {"99999999", 400, kTooHigh},
};

TEST_F(DelayScreen, JudgesEachAnswer) {
    for (const auto& [typed, delayAfter, message] : kAnswers) {
        SCOPED_TRACE(std::string("typed \"") + typed + "\"");
        // An accepted answer from the previous row would otherwise still be in force, and "kept
        // the old delay" could not be told from "stored".
        session().delayCount = 400;
        answer(typed);
        const bool refused = *message != '\0';
        if (refused) backend.key("k");  // dismisses the message
        // An accepted answer that waited for a key would swallow this one, and a refusal that did
        // not wait would leave "k" in front of it.
        backend.key("z");               // left in the queue
        ASSERT_NO_THROW(rally::delayScreen(game));
        EXPECT_EQ(session().delayCount, delayAfter);
        EXPECT_EQ(nextKey(), "z");
        if (refused) {
            // The message is gone with the text screen; stop at its key to see it.
            session().delayCount = 400;
            answer(typed);
            EXPECT_THROW(rally::delayScreen(game), testing_support::KeysRanOut);
            EXPECT_EQ(textRow(screen(), 13), padded(message));
            // The exception left the text screen up, so graphics mode is restored by hand for the
            // next row.
            io.setGraphicsScreen();
        }
    }
}

TEST_F(DelayScreen, ShowsTheTipsAndAsksOnTheFirstRow) {
    io.setTextColour(4);
    backend.text("25");  // typing under way, no Enter yet
    EXPECT_THROW(rally::delayScreen(game), testing_support::KeysRanOut);
    ASSERT_EQ(screen().mode, platform::ScreenMode::text);
    // The question on row 1 and the game's eleven tips on rows 2 to 12, as a
    // headless run of the game showed them (the tool's differ, and have a
    // golden shot of their own).
    const auto golden = testing_support::goldenShot("rally_delay_screen.txt");
    ASSERT_EQ(golden.size(), 25u);
    EXPECT_EQ(textRow(screen(), 1), padded("What delay do you prefer, your Highness?? 25"));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(textRow(screen(), row), golden[row - 1]) << "row " << row;
    EXPECT_EQ(textRow(screen(), 13), padded(""));
    // No colour of its own: the tips are in the colour that was in force.
    EXPECT_EQ(screen().cell(1, 0).colour, 4);
    EXPECT_EQ(screen().cell(11, 0).colour, 4);
}

TEST_F(DelayScreen, ReturnsToABlankGraphicsScreen) {
    // Filled with colour 9 first, so any part of the old picture that survived would show.
    io.fillBox(0, 0, 319, 199, 9);
    answer("250");
    rally::delayScreen(game);
    EXPECT_EQ(screen().mode, platform::ScreenMode::graphics);
    for (int y = 0; y < platform::kScreenHeight; ++y)
        for (int x = 0; x < platform::kScreenWidth; ++x)
            ASSERT_EQ(screen().pixel(x, y), 0) << "(" << x << ", " << y << ")";
}

TEST_F(DelayScreen, TextThatIsNotANumberIsAskedAgain) {
    answer("fast");
    // Without Enter the second question stays unanswered, which keeps both questions on screen.
    backend.text("3");
    EXPECT_THROW(rally::delayScreen(game), testing_support::KeysRanOut);
    EXPECT_EQ(textRow(screen(), 2), padded("Redo from start"));
    EXPECT_EQ(textRow(screen(), 3), padded("What delay do you prefer, your Highness?? 3"));
    EXPECT_EQ(session().delayCount, 400);

    io.setGraphicsScreen();
    answer("fast");
    answer("300");
    rally::delayScreen(game);
    EXPECT_EQ(session().delayCount, 300);
}

// The title wipe pauses delayCount / 4 iterations after each of its 400 lines.
TEST_F(DelayScreen, TheTitleWipeFollowsTheNewCount) {
    answer("1600");
    rally::delayScreen(game);
    ASSERT_EQ(session().delayCount, 1600);
    // 1600 / 4 is 400 iterations after each of 400 lines, 160000 in all.
    EXPECT_NEAR(titleWipeMs(), 400 * 400 * platform::kPacingIterationMs, 1.0);

    // Refused, so 1600 stays in force and the wipe must take as long as before.
    answer("32001");
    backend.key("k");
    rally::delayScreen(game);
    EXPECT_NEAR(titleWipeMs(), 400 * 400 * platform::kPacingIterationMs, 1.0);
}

}  // namespace

namespace {

TEST_F(DelayScreen, ThePanelShowsTheNewCount) {
    session().menuChoice = 5;  // "Options"
    // Enter opens the options, two moves up wrap from item 1 through 7 to 6, the delay item, and
    // Enter opens it. The answer must be queued next, then the Escape that leaves the options.
    keys({settings_test::kEnter, settings_test::kUp, settings_test::kUp, settings_test::kEnter});
    answer("250");
    keys({settings_test::kEscape});
    EXPECT_THROW(rally::runMainMenu(game), testing_support::KeysRanOut);
    EXPECT_EQ(settings_test::cellText(screen(), 20, 1, 11), "Delay: 250 ");
}

}  // namespace
