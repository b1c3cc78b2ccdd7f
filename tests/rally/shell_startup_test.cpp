// Start-up: the delay file, the name prompt and greeting, and the one-shot
// failure trap.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "rally/shell/shell.h"
#include "shell_support.h"

namespace {

using shell_testing::GameRig;
using testing_support::Seed;
using shell_testing::ScratchDirectory;
using shell_testing::typeLine;

// The intro lasts 207 ticks (about 11.4 s); everything below comes after it.
constexpr double kNameAt = 12000;
// The name goes in at 12000 ms and this key ends the greeting. With the wipe's 1 s the menu is up
// by about 13500 ms, before the check at kMenuShownAt.
constexpr double kGreetingKeyAt = 12500;
constexpr double kMenuShownAt = 14000;  // the wipe lasts 1 s at delay 400
constexpr double kEscapeAt = 15000;
constexpr double kCreditsKeyAt = 15100;

// Binary mode keeps the "\r\n" in the cases as written on every platform. The temporary stream is
// closed at the end of the statement, so the file is complete before the game opens it. The path
// is relative, so the callers set up their scratch directory first.
void writeDelayFile(const std::string& content) {
    std::ofstream("delay.txt", std::ios::binary) << content;
}

// A whole session without a failure: name, greeting key, Escape at the menu, and the key that ends
// the credits. It only schedules these, so further checks can be added before the run.
void scheduleStartAndExit(GameRig& rig, const std::string& name) {
    typeLine(rig.backend, kNameAt, name);
    rig.backend.keyAt(kGreetingKeyAt, "g");
    rig.backend.keyAt(kEscapeAt, std::string(1, platform::keys::kEscape));
    rig.backend.keyAt(kCreditsKeyAt, "q");
}

// The exception is thrown from the scheduled action and so comes out of whatever the game is doing
// at that time.
void failAt(GameRig& rig, double ms) {
    rig.backend.at(ms, [] { throw platform::PlatformFailure(platform::kOverflow); });
}

struct DelayFileCase {
    const char* name;
    // No value means that there is no file at all; an empty string means a file with nothing in
    // it.
    std::optional<std::string> content;
    std::int32_t expected;
    const char* panelRow;
};
void PrintTo(const DelayFileCase& c, std::ostream* out) { *out << c.name; }


class DelayFile : public testing::TestWithParam<DelayFileCase> {};

TEST_P(DelayFile, SetsTheCountThePanelShows) {
    const DelayFileCase& c = GetParam();
    ScratchDirectory scratch;
    if (c.content) writeDelayFile(*c.content);
    // The blank seed leaves the session without its defaults, so the values checked below must
    // come from the start-up itself.
    GameRig rig{Seed::blank};
    scheduleStartAndExit(rig, "Ann");
    // The printed row, then the fan in the next cell.
    const int length = static_cast<int>(std::string(c.panelRow).size());
    std::string panel;
    rig.backend.at(kMenuShownAt, [&] { panel = shell_testing::cellText(rig.screen(), 20, 1, length + 1); });

    EXPECT_EQ(rig.runToEnd(rally::runRally), 0);
    EXPECT_EQ(rig.game.session.delayCount, c.expected);
    EXPECT_EQ(panel, c.panelRow + std::string(1, testing_support::kNoCharacter));
}

// Halves go to the even neighbour: 250.5 becomes 250 and 251.5 becomes 252. A count that does not
// fit 32 bits ends in the same default, 400, as a missing or empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayFile,
    testing::Values(DelayFileCase{"Missing", std::nullopt, 400, "Delay: 400 "},
                    DelayFileCase{"Plain", "250\r\n", 250, "Delay: 250 "},
                    DelayFileCase{"BelowAnyBound", "5\r\n", 5, "Delay: 5 "},
                    DelayFileCase{"HalfToEvenDown", "250.5\r\n", 250, "Delay: 250 "},
                    DelayFileCase{"HalfToEvenUp", "251.5\r\n", 252, "Delay: 252 "},
                    DelayFileCase{"OnlyTheFirstNumber", "300\r\n2000\r\n", 300, "Delay: 300 "},
                    DelayFileCase{"Empty", "", 400, "Delay: 400 "},
                    DelayFileCase{"TooLargeForTheCount", "99999999999\r\n", 400, "Delay: 400 "}),
    [](const auto& info) { return std::string(info.param.name); });

// The trap works once. Reading the delay fails first and uses it up, after which start-up still
// reaches the name prompt; the second failure, at the menu, therefore ends the game with the
// report and exit code 1.
TEST(FailureTrap, IsUsedUpByAnUnreadableDelayFile) {
    for (std::optional<std::string> content : {std::optional<std::string>{}, std::optional<std::string>{""},
                                               std::optional<std::string>{"99999999999\r\n"}}) {
        ScratchDirectory scratch;
        if (content) writeDelayFile(*content);
        GameRig rig{Seed::blank};
        typeLine(rig.backend, kNameAt, "Ann");
        rig.backend.keyAt(kGreetingKeyAt, "g");
        std::string prompt;
        // At 11900 ms, after the intro and before the name is typed, the prompt shows that the
        // first failure did not stop the game.
        rig.backend.at(kNameAt - 100, [&] { prompt = shell_testing::cellText(rig.screen(), 1, 1, 19); });
        failAt(rig, kMenuShownAt);
        std::string report;
        // The failure comes at 14000 ms, the report is read at 14500 ms, and its key follows at
        // 15000 ms.
        rig.backend.at(kMenuShownAt + 500, [&] { report = shell_testing::gridText(rig.screen()); });
        rig.backend.keyAt(kMenuShownAt + 1000, "r");  // the report's key

        EXPECT_EQ(rig.runToEnd(rally::runRally), 1);
        EXPECT_EQ(prompt, "What is your name? ");
        EXPECT_NE(report.find("Overflow in module RALLY at address"), std::string::npos) << report;
        EXPECT_EQ(rig.game.session.delayCount, 400);
    }
}

// Here the delay file is readable, so the trap is still unused when the menu fails. The first
// failure leads back to the name prompt; the second, at the next menu, ends in exit code 1.
TEST(FailureTrap, RestartsThePlayerEntryOnceWithTheSessionKept) {
    ScratchDirectory scratch;
    writeDelayFile("250\r\n");
    GameRig rig{Seed::blank};
    auto& s = rig.game.session;
    typeLine(rig.backend, kNameAt, "Ann");
    rig.backend.keyAt(kGreetingKeyAt, "g");
    rig.backend.down();  // 1 ms later, at the menu
    // The changes and the failure share one action, so nothing can run between them.
    rig.backend.at(kMenuShownAt, [&] {
        s.level = 5;  // as after five won matches
        s.paddleColour = 13;
        throw platform::PlatformFailure(platform::kOverflow);
    });
    std::string prompt;
    rig.backend.at(kMenuShownAt + 100, [&] { prompt = shell_testing::cellText(rig.screen(), 1, 1, 19); });
    typeLine(rig.backend, kMenuShownAt + 200, "Cy");
    rig.backend.keyAt(kMenuShownAt + 300, "g");
    // A copy of the session taken at 16000 ms. The second name is typed at 14200 ms and its
    // greeting key comes at 14300 ms, so the wipe is over and the menu is up again.
    std::optional<rally::SessionState> atSecondMenu;
    rig.backend.at(kMenuShownAt + 2000, [&] { atSecondMenu = s; });
    failAt(rig, kMenuShownAt + 2100);
    rig.backend.keyAt(kMenuShownAt + 3000, "r");

    EXPECT_EQ(rig.runToEnd(rally::runRally), 1);
    EXPECT_EQ(prompt, "What is your name? ");
    ASSERT_TRUE(atSecondMenu);
    EXPECT_EQ(atSecondMenu->playerName, "Cy");
    // The level was 5 at the failure; entering a player sets it to 0. The choice, delay and colour
    // below survive, because the restart does not go back as far as the defaults.
    EXPECT_EQ(atSecondMenu->level, 0);
    EXPECT_EQ(atSecondMenu->menuChoice, 2);
    EXPECT_EQ(atSecondMenu->delayCount, 250);
    EXPECT_EQ(atSecondMenu->paddleColour, 13);
}

// At 5000 ms the intro is still running and the trap is not yet set, so even the first failure
// goes straight to the report.
TEST(FailureTrap, DoesNotCatchAFailureDuringTheIntro) {
    ScratchDirectory scratch;
    writeDelayFile("250\r\n");
    GameRig rig{Seed::blank};
    failAt(rig, 5000);
    std::string report;
    rig.backend.at(5500, [&] { report = shell_testing::gridText(rig.screen()); });
    rig.backend.keyAt(6000, "r");  // the report's key

    EXPECT_EQ(rig.runToEnd(rally::runRally), 1);
    EXPECT_NE(report.find("Overflow in module RALLY at address"), std::string::npos) << report;
    EXPECT_EQ(rig.game.session.delayCount, 0);  // nothing after the intro ran
}

TEST(StartUp, SetsTheDefaultsAfterTheIntro) {
    // An empty directory, so no delay file is found and the count falls back to 400.
    ScratchDirectory scratch;
    GameRig rig{Seed::blank};
    scheduleStartAndExit(rig, "Ann");
    std::optional<rally::SessionState> duringIntro;
    // Copies the session in the middle of the intro. The zeros found there show that the defaults
    // are set only afterwards.
    rig.backend.at(5000, [&] { duringIntro = rig.game.session; });

    EXPECT_EQ(rig.runToEnd(rally::runRally), 0);
    ASSERT_TRUE(duringIntro);
    EXPECT_EQ(duringIntro->paddleColour, 0);
    EXPECT_EQ(duringIntro->backgroundColour, 0);
    EXPECT_EQ(duringIntro->menuChoice, 0);
    EXPECT_EQ(duringIntro->delayCount, 0);
    const auto& s = rig.game.session;
    EXPECT_EQ(s.paddleColour, 54);
    EXPECT_EQ(s.backgroundColour, 120);
    EXPECT_EQ(s.menuChoice, 1);
    EXPECT_EQ(s.ballSpeed, 0);
    EXPECT_EQ(s.serveMode, 0);
    EXPECT_EQ(s.paddleSpeed, 0);
    EXPECT_EQ(s.delayCount, 400);
    EXPECT_EQ(s.playerName, "Ann");
    EXPECT_EQ(s.level, 0);
}

TEST(StartUp, KeysTypedDuringTheIntroWaitForTheNamePrompt) {
    ScratchDirectory scratch;
    GameRig rig{Seed::blank};
    // Name and Enter are typed long before the prompt appears. The intro must neither end early
    // because of them nor use them up, and the prompt then takes them at once.
    rig.backend.textAt(3000, "Kim");
    rig.backend.keyAt(4000, std::string(1, platform::keys::kEnter));
    rig.backend.keyAt(kGreetingKeyAt, "g");
    rig.backend.keyAt(kEscapeAt, std::string(1, platform::keys::kEscape));
    rig.backend.keyAt(kCreditsKeyAt, "q");

    EXPECT_EQ(rig.runToEnd(rally::runRally), 0);
    EXPECT_EQ(rig.game.session.playerName, "Kim");
}

// --- The player entry on its own ----------------------------------------------

constexpr double kGreetingShownAt = 500;

std::string enterName(GameRig& rig, const std::vector<std::string>& lines) {
    double at = 10;
    for (const auto& line : lines) {
        typeLine(rig.backend, at, line);
        at += 50;
    }
    std::string grid;
    rig.backend.at(kGreetingShownAt, [&] { grid = shell_testing::gridText(rig.screen()); });
    rig.backend.keyAt(kGreetingShownAt + 10, "g");
    rally::enterPlayer(rig.game);
    return grid;
}

TEST(EnterPlayer, AsksAgainUntilANameIsGiven) {
    GameRig rig;
    std::string grid = enterName(rig, {"", "", "", "Bo"});
    // The grid is one string of 40 characters a row, so row 3 starts at offset 80.
    auto row = [&](int r) { return grid.substr((r - 1) * 40, 40); };
    // Each empty answer takes two rows, the prompt and the reply below it. Three of them fill rows
    // 1 to 6, which puts the accepted name on row 7 and the greeting on row 8.
    for (int r : {1, 3, 5}) {
        EXPECT_EQ(row(r), std::string("What is your name? ") + std::string(21, ' ')) << r;
        EXPECT_EQ(row(r + 1), std::string("C'mon, you gotta have a name!") + std::string(11, ' ')) << r;
    }
    EXPECT_EQ(row(7), std::string("What is your name? Bo") + std::string(19, ' '));
    EXPECT_EQ(row(8), std::string("Welcome to vantroPong, Bo.") + std::string(14, ' '));
    EXPECT_EQ(rig.game.session.playerName, "Bo");
}

TEST(EnterPlayer, KeepsAtMostTwentyCharacters) {
    struct Case {
        std::string typed, kept;
    };
    // One name of 25 letters, cut after the twentieth, and one of exactly 20, which must stay
    // whole.
    for (const Case& c : {Case{"Abcdefghijklmnopqrstuvwxy", "Abcdefghijklmnopqrst"},
                          Case{"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrst"}, Case{"X", "X"}}) {
        GameRig rig;
        std::string grid = enterName(rig, {c.typed});
        EXPECT_EQ(rig.game.session.playerName, c.kept);
        // The full stop straight after the name shows that the greeting uses the shortened form
        // too.
        EXPECT_NE(grid.find("Welcome to vantroPong, " + c.kept + ". "), std::string::npos) << grid;
    }
}

TEST(EnterPlayer, ClearsTheScreenResetsTheLevelAndEndsWithTheWipe) {
    GameRig rig;
    rig.game.session.level = 7;
    rig.io.setGraphicsScreen();
    // A colour other than black over the whole screen, so that anything not cleared would show in
    // the checks at the end.
    rig.io.fillBox(0, 0, 319, 199, 99);
    std::string grid = enterName(rig, {"Ann"});
    EXPECT_EQ(grid.substr(0, 22), "What is your name? Ann");
    EXPECT_EQ(rig.game.session.level, 0);
    // The wipe takes 1 s at the start-up delay, 400, and leaves only its title
    // on black.
    EXPECT_NEAR(rig.backend.now, kGreetingShownAt + 10 + 1000, 1.0);
    // The title is centred by the lettering's rule: 13 characters start at 161 - 52 = 109.
    EXPECT_EQ(shell_testing::bitmapText(rig.screen(), 109, 108, 13, 15), "Vantro Sports");
    EXPECT_EQ(rig.screen().pixel(5, 5), 0);
    EXPECT_EQ(rig.screen().pixel(300, 190), 0);
}

}  // namespace
