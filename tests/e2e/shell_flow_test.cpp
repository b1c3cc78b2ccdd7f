// Whole runs of the game through start-up and the main menu: the delay file, the
// name, the panel, the highlight, the ways out and the window's close button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/headless_run.h"
#include "e2e/shell_shots.h"

namespace {

using shell_shots::bitmapText;
using shell_shots::cellText;
using shell_shots::kToTheMenu;


// Follows kToTheMenu, each delay counting from the step before: Escape opens the credits 50 ms
// after the menu shot, they are captured 500 ms later, and Space leaves them after another 500 ms,
// so the run ends by itself.
const std::string kToTheEnd =
    "50 key Escape\n"
    "500 shot credits\n"
    "500 key Space\n";

// `file` without a value means the run starts with no delay.txt at all, which is a different case
// from an empty file. `shown` ends in a space on purpose, as its length sets how many cells are
// compared.
struct DelayCase {
    const char* name;
    std::optional<std::string> file;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures.
void PrintTo(const DelayCase& c, std::ostream* out) { *out << c.name; }

class StartUpDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(StartUpDelay, ThePanelShowsTheCountFromTheFile) {
    const DelayCase& c = GetParam();
    e2e::HeadlessOptions options;
    if (c.file) options.files = {{"delay.txt", *c.file}};
    auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu + kToTheEnd, options);
    ASSERT_EQ(run.status, 0) << run.describe();
    auto menu = run.pngShot("menu");
    ASSERT_TRUE(menu) << run.describe();
    // For "Delay: 5 " nine cells are read, so a panel showing 50 would fail on the last one.
    EXPECT_EQ(cellText(*menu, 20, 1, static_cast<int>(c.shown.size())), c.shown);
    if (c.file) {
        // The file must come back byte for byte, even where its number was rounded or not used.
        EXPECT_EQ(run.workFile("delay.txt"), *c.file);
    }
}

// Halves go to the even neighbour: 250.5 gives 250, while 251.5 gives 252. A missing file, an
// empty one and a number beyond 32 bits all end at 400. The names become part of the test names,
// so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, StartUpDelay,
                         testing::Values(DelayCase{"Missing", std::nullopt, "Delay: 400 "},
                                         DelayCase{"Plain", "250\r\n", "Delay: 250 "},
                                         DelayCase{"NoRangeCheck", "5\r\n", "Delay: 5 "},
                                         DelayCase{"HalfDownToEven", "250.5\r\n", "Delay: 250 "},
                                         DelayCase{"HalfUpToEven", "251.5\r\n", "Delay: 252 "},
                                         DelayCase{"Empty", "", "Delay: 400 "},
                                         DelayCase{"TooLarge", "99999999999\r\n", "Delay: 400 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, ATooLargeDelayIsTrappedSilentlyAndTheNamePromptFollows) {
    e2e::HeadlessOptions options;
    options.files = {{"delay.txt", "99999999999\r\n"}};
    // The shot falls after the intro's 11.4 s and before any typing, so the rows hold only what
    // start-up itself wrote.
    auto run = e2e::runHeadless(RALLY_BINARY, "11800 shot prompt\n" + kToTheMenu + kToTheEnd, options);
    ASSERT_EQ(run.status, 0) << run.describe();
    auto prompt = run.pngShot("prompt");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(cellText(*prompt, 1, 1, 19), "What is your name? ");
    // A blank second row shows that no error message was printed for the rejected number.
    EXPECT_EQ(cellText(*prompt, 2, 1, 40), std::string(40, ' '));
}

TEST(StartUp, ThePanelDescribesTheFirstOpponent) {
    auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu + kToTheEnd);
    ASSERT_EQ(run.status, 0) << run.describe();
    auto menu = run.pngShot("menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(bitmapText(*menu, 0, 0, 18, 15), "Vantro sports ponG");
    // Colour 14 marks the highlighted item and 7 the others, so these two lines also pin where the
    // highlight starts.
    EXPECT_EQ(bitmapText(*menu, 0, 8, 10, 14), "One Player");
    EXPECT_EQ(bitmapText(*menu, 0, 64, 4, 7), "Exit");
    EXPECT_EQ(cellText(*menu, 20, 1, 11), "Delay: 400 ");
    EXPECT_EQ(cellText(*menu, 21, 1, 21), "Wins this session: 0 ");
    // The name is right-aligned in ten columns: six spaces and the four letters of Bryn.
    EXPECT_EQ(cellText(*menu, 22, 1, 25), "Next Opponent:      Bryn ");
    EXPECT_EQ(cellText(*menu, 23, 1, 26), "Opponent's Password:FLANT ");
}

TEST(StartUp, LongNamesAreCutToTwentyCharacters) {
    auto run = e2e::runHeadless(RALLY_BINARY,
                                "12000 key Enter\n10 key Enter\n10 text Abcdefghijklmnopqrstuvwxy\n10 key Enter\n"
                                "100 shot greeting\n10 key Space\n1500 shot menu\n" +
                                    kToTheEnd);
    ASSERT_EQ(run.status, 0) << run.describe();
    auto greeting = run.pngShot("greeting");
    ASSERT_TRUE(greeting);
    // Each empty Enter costs two rows, a prompt and its retort: rows 1 and 2, then 3 and 4. The
    // name that is accepted is therefore typed on row 5.
    EXPECT_EQ(cellText(*greeting, 1, 1, 19), "What is your name? ");
    EXPECT_EQ(cellText(*greeting, 2, 1, 29), "C'mon, you gotta have a name!");
    EXPECT_EQ(cellText(*greeting, 4, 1, 29), "C'mon, you gotta have a name!");
    // The prompt and the 25 typed characters take 44 columns: row 5 and 4 of row 6.
    EXPECT_EQ(cellText(*greeting, 7, 1, 40) + cellText(*greeting, 8, 1, 5),
              "Welcome to vantroPong, Abcdefghijklmnopqrst. ");
}

TEST(MainMenu, EscapeAndExitBothEndWithStatusZeroAfterOneKey) {
    // The highlight starts on the first item, so one Up wraps round to Exit, the last; Enter and
    // Space both choose it.
    for (const std::string& way : {std::string("50 key Escape\n"), std::string("50 key Up\n50 key Enter\n"),
                                   std::string("50 key Up\n50 key Space\n")}) {
        auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu + way + "500 shot credits\n500 key x\n");
        ASSERT_EQ(run.status, 0) << run.describe();
        auto credits = run.pngShot("credits");
        ASSERT_TRUE(credits);
        // The title is centred on x = 161: 14 characters of 8 pixels are 112 wide, so it starts 56
        // to the left, at 105.
        EXPECT_EQ(bitmapText(*credits, 161 - 4 * 14, 24, 14, 0), "VantroPong 3.2");
        auto log = run.log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().event, "exit 0");
        // The 500 ms are the script's wait before its last key, so the exit has to follow that key
        // at once, with no further pause or second key.
        EXPECT_NEAR(log.back().timeMs, log[log.size() - 2].timeMs + 500, 1.0);
    }
}

TEST(MainMenu, ChangeNameComesBackWithItsItemHighlighted) {
    // Down and > each move the highlight one item, which takes it from One Player at y = 8 to
    // Change Name at y = 24.
    auto run = e2e::runHeadless(RALLY_BINARY, kToTheMenu +
                                                  "50 key Down\n50 key >\n50 key Enter\n"
                                                  "100 text Zed\n10 key Enter\n10 key Space\n1500 shot again\n" +
                                                  kToTheEnd);
    ASSERT_EQ(run.status, 0) << run.describe();
    auto again = run.pngShot("again");
    ASSERT_TRUE(again);
    EXPECT_EQ(bitmapText(*again, 0, 24, 11, 14), "Change Name");
    EXPECT_EQ(bitmapText(*again, 0, 8, 10, 7), "One Player");
    EXPECT_EQ(cellText(*again, 21, 1, 21), "Wins this session: 0 ");
}

TEST(Window, ClosingEndsTheProgramWithStatusZeroFromAnyScreen) {
    // Three Ups from the first item wrap through Exit at y = 64 and the item at 56 to Help at 48.
    const std::string toHelp = kToTheMenu + "50 key Up\n50 key Up\n50 key Up\n50 key Enter\n";
    for (const std::string& script :
         {std::string("5000 close\n"),                                   // the intro
          std::string("12000 close\n"),                                  // the name prompt
          std::string("12000 text Ann\n10 key Enter\n10 key Space\n300 close\n"),  // the wipe
          kToTheMenu + "50 close\n",                                     // the menu
          toHelp + "100 close\n",                                        // a help page
          kToTheMenu + "50 key Escape\n100 close\n"}) {                  // the credits
        auto run = e2e::runHeadless(RALLY_BINARY, script);
        EXPECT_EQ(run.status, 0) << run.describe();
        auto events = run.logEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), "exit 0");
    }
}

}  // namespace
