// The main menu: the fan, the menu and its highlight, the information panel,
// every key of the key loop and the dispatch of the items.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "rally/screens/screens.h"
#include "rally/shell/shell.h"
#include "shell_support.h"

namespace {

using shell_testing::bitmapText;
using shell_testing::cellText;
using shell_testing::GameRig;

// Drives the main menu with keys and screen captures that are all scheduled before it starts, then
// judges the captures once it has returned. MenuRig spaces the keys 100 ms apart and puts each
// check half-way between two of them; runAndLeave adds the two keys that end the menu and runs it.
// Captures are kept in optionals, so a check that never ran shows up as an empty one. expectMenu
// and expectPanel hold the layout that the pictures are compared with.
const std::vector<std::string> kItemTexts = {"One Player", "Two Player", "Change Name", "Enter Password",
                                             "Options",    "Help",       "Demo",        "Exit"};

std::string esc() { return std::string(1, platform::keys::kEscape); }
std::string enter() { return std::string(1, platform::keys::kEnter); }
std::string blank() { return std::string(1, platform::keys::kBlank); }
std::string up() { return platform::keys::extended(platform::keys::kScanUp); }
std::string down() { return platform::keys::extended(platform::keys::kScanDown); }

// The title is read in colour 15 at the top, and item n at y = 8 * n. With item 2 highlighted,
// "Two Player" must be found at y = 16 in colour 14 and the other items in colour 7.
void expectMenu(const platform::Screen& screen, int highlighted) {
    EXPECT_EQ(bitmapText(screen, 0, 0, 18, 15), "Vantro sports ponG");
    for (int n = 1; n <= 8; ++n) {
        const std::string& text = kItemTexts[n - 1];
        // The reader is given the colour, so the comparison covers the highlight as well as the
        // wording.
        int colour = n == highlighted ? 14 : 7;
        EXPECT_EQ(bitmapText(screen, 0, 8 * n, static_cast<int>(text.size()), colour), text)
            << "item " << n << " in colour " << colour;
    }
}

// Texts exactly as printed, including the blank after a number and the blank or minus sign before
// it.
struct Panel {
    std::string delay, wins, opponent, password;
};

// The four panel rows as printed, each followed by what shows beside it: the
// fan on row 20 and on the top pixel row of row 21, black below.
void expectPanel(const platform::Screen& screen, const Panel& panel, bool onFan = true) {
    // Reads one cell more than the text, so that anything printed or left standing behind it is
    // noticed: the 11 characters of "Delay: 400 " are checked with a twelfth cell.
    auto row = [&](int r, const std::string& text) { return cellText(screen, r, 1, static_cast<int>(text.size()) + 1); };
    // Fan pixels match no character, while a black cell reads as a blank.
    const std::string beside(1, onFan ? testing_support::kNoCharacter : ' ');
    EXPECT_EQ(row(20, panel.delay), panel.delay + beside);
    EXPECT_EQ(row(21, panel.wins), panel.wins + beside);
    EXPECT_EQ(row(22, panel.opponent), panel.opponent + " ");
    EXPECT_EQ(row(23, panel.password), panel.password + " ");
    int r = 20;
    // The order of this list must follow the rows, since r is counted up from 20 beside it.
    for (const std::string* text : {&panel.delay, &panel.wins, &panel.opponent, &panel.password}) {
        EXPECT_TRUE(shell_testing::inkIn(screen, r, 1, static_cast<int>(text->size()), 12)) << r;
        ++r;
    }
}

// A menu rig at level 0 with the start-up defaults, ending with Escape and a key
// for the credits after the given keys.
struct MenuRig : GameRig {
    // Time of the next key to be scheduled. The first key comes at 100 ms, so a check made before
    // any press runs at 50 ms, and one made after a single press at 150 ms.
    double nextKeyMs = 100;
    MenuRig() {
        io.setGraphicsScreen();
        // The menu is entered directly, without the name prompt that would normally fill this in.
        game.session.playerName = "Ann";
    }
    // Only schedules the key; nothing happens until the menu is run.
    void press(const std::string& key) {
        backend.keyAt(nextKeyMs, key);
        nextKeyMs += 100;
    }
    // A check half-way between the last key and the next.
    void check(std::function<void()> f) { backend.at(nextKeyMs - 50, std::move(f)); }
    // Must come after all other presses and checks, because it runs the script. Escape brings up
    // the credits, "q" ends them, and the menu's return value is handed back.
    std::optional<int> runAndLeave() {
        press(esc());
        press("q");
        return runToEnd(rally::runMainMenu);
    }
};

TEST(MainMenu, FirstPictureShowsTheMenuThePanelAndTheFan) {
    MenuRig rig;
    rig.press("a");  // ignored; the check comes before it
    std::optional<platform::Screen> picture;
    // Starts at a value the test does not expect, so a check that never ran cannot pass.
    int colourInForce = -1;
    rig.backend.at(50, [&] {
        picture = rig.screen();
        colourInForce = rig.io.textColour();
    });
    EXPECT_EQ(rig.runAndLeave(), 0);
    ASSERT_TRUE(picture);
    expectMenu(*picture, 1);
    expectPanel(*picture, {"Delay: 400 ", "Wins this session: 0 ", "Next Opponent:      Bryn",
                           "Opponent's Password:FLANT"});
    EXPECT_EQ(colourInForce, 4);

    // The fan as its rule says: line k from the top-left corner, colour
    // 145 + (k mod 111), first to the right edge, then to the bottom edge.
    GameRig reference;
    reference.io.setGraphicsScreen();
    for (int k = 0; k < 520; ++k) {
        // The colours run from 145 to 255 and start again: k = 110 gives 255, k = 111 gives 145.
        int colour = 145 + k % 111;
        if (k < 200) reference.io.drawLine(0, 0, 319, k, colour);
        else reference.io.drawLine(0, 0, k - 200, 199, colour);
    }
    // Item 8 ends at y = 71 and the panel begins at y = 152, so the rows between them show the fan
    // alone and can be compared over their full width.
    for (int y = 72; y < 152; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(picture->pixel(x, y), reference.screen().pixel(x, y)) << x << ", " << y;
    // Line k ends at (319, k), so the right edge shows the colour rule directly: y = 150 gives 145
    // + 39 = 184. The edge stays visible down to y = 160, the top pixel row of text row 21.
    for (int y = 0; y <= 160; ++y) {
        EXPECT_EQ(picture->pixel(319, y), 145 + y % 111) << y;
        EXPECT_EQ(picture->pixel(319, y), reference.screen().pixel(319, y)) << y;
    }
    for (int y = 161; y < 200; ++y) EXPECT_EQ(picture->pixel(319, y), 0) << y;
    for (int x = 0; x < 320; ++x) EXPECT_EQ(picture->pixel(x, 199), 0) << x;
}

// The highlighted item before the keys, the keys in order, and the item that must be highlighted
// after them.
struct MoveCase {
    const char* name;
    float start;
    std::vector<std::string> keys;
    int expected;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }


class MenuMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(MenuMoves, MoveAndWrapTheHighlight) {
    const MoveCase& c = GetParam();
    MenuRig rig;
    rig.game.session.menuChoice = c.start;
    for (const auto& key : c.keys) rig.press(key);
    std::optional<platform::Screen> picture;
    rig.check([&] { picture = rig.screen(); });
    EXPECT_EQ(rig.runAndLeave(), 0);
    // Leaving with Escape does not change the choice, so the value after the run is still that of
    // the last move.
    EXPECT_EQ(rig.game.session.menuChoice, c.expected);
    ASSERT_TRUE(picture);
    expectMenu(*picture, c.expected);
}

// Besides single steps and both wraps, the last case mixes in keys without effect: from 1, "a" is
// ignored, down gives 2, "7" is ignored, and two ups give 1 and then 8.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuMoves,
    testing::Values(MoveCase{"DownArrow", 1, {down()}, 2}, MoveCase{"Full", 1, {"."}, 2},
                    MoveCase{"Greater", 1, {">"}, 2}, MoveCase{"UpArrowWraps", 1, {up()}, 8},
                    MoveCase{"CommaWraps", 1, {","}, 8}, MoveCase{"LessWraps", 1, {"<"}, 8},
                    MoveCase{"DownFromExitWraps", 8, {down()}, 1}, MoveCase{"FullFromExitWraps", 8, {"."}, 1},
                    MoveCase{"GreaterFromExitWraps", 8, {">"}, 1}, MoveCase{"UpFromExit", 8, {up()}, 7},
                    MoveCase{"ThreeDown", 1, {down(), down(), down()}, 4},
                    MoveCase{"AllTheWayRound", 1, {down(), down(), down(), down(), down(), down(), down(), down()}, 1},
                    MoveCase{"UpAndBack", 1, {up(), down()}, 1},
                    MoveCase{"IgnoredKeysBetween", 1, {"a", down(), "7", up(), up()}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenu, OtherKeysNeitherMoveNorRedraw) {
    using namespace platform::keys;
    const std::vector<std::string> ignored = {"a", "Z", "5", "0", "/", "p", std::string(1, kTab),
                                              std::string(1, kBackspace), extended(kScanLeft),
                                              extended(kScanRight), extended(kScanF1), extended(59 + 9),
                                              extended(kScanHome), extended(kScanPageDown), extended(kScanF12)};
    MenuRig rig;
    // An item in the middle, so that a stray move in either direction would change the number
    // without wrapping.
    rig.game.session.menuChoice = 4;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> versions;
    versions.reserve(ignored.size());  // the checks hold references into it
    for (const auto& key : ignored) {
        auto& v = versions.emplace_back();
        // The screen's version is read 50 ms before and 50 ms after the key. It shows a redraw
        // even when the same pixels are drawn again, which comparing pictures would miss.
        rig.check([&] { v.first = rig.screen().version; });
        rig.press(key);
        rig.check([&] { v.second = rig.screen().version; });
    }
    EXPECT_EQ(rig.runAndLeave(), 0);
    EXPECT_EQ(rig.game.session.menuChoice, 4);
    ASSERT_EQ(versions.size(), ignored.size());
    for (std::size_t i = 0; i < versions.size(); ++i)
        EXPECT_EQ(versions[i].first, versions[i].second) << "key " << i;
}

TEST(MainMenu, AMoveRedrawsTheMenuButNotTheFan) {
    MenuRig rig;
    std::optional<platform::Screen> before, after;
    rig.check([&] { before = rig.screen(); });
    rig.press(down());
    rig.check([&] { after = rig.screen(); });
    EXPECT_EQ(rig.runAndLeave(), 0);
    ASSERT_TRUE(before && after);
    // Proves that something was drawn; otherwise the unchanged pixels below would say nothing
    // about the move.
    EXPECT_NE(before->version, after->version);
    expectMenu(*after, 2);
    // Outside the two items whose colour changed, every pixel is as it was.
    for (int y = 0; y < 200; ++y) {
        // Item 1 covers y = 8 to 15 and item 2 covers y = 16 to 23; these are the rows that change
        // colour.
        if (y >= 8 && y < 24) continue;
        for (int x = 0; x < 320; ++x) ASSERT_EQ(before->pixel(x, y), after->pixel(x, y)) << x << ", " << y;
    }
}

// The six colours come from the lookup on entry and from the first five moves. The sixth key is
// pressed after the last check, so its lookup is not recorded.
TEST(MainMenu, EveryMoveLooksTheFinalOpponentUpAgain) {
    MenuRig rig;
    GameRig twin;
    rig.game.session.level = 24;
    std::vector<float> colours;
    for (int i = 0; i < 6; ++i) {
        rig.check([&] { colours.push_back(rig.game.session.opponentColour); });
        // Down and up alternate, so the highlight only swings between items 1 and 2.
        rig.press(i % 2 ? up() : down());
    }
    EXPECT_EQ(rig.runAndLeave(), 0);
    ASSERT_EQ(colours.size(), 6u);
    // The twin's numbers are used in order, so the test also fails if the menu draws a random
    // number for anything else in between.
    for (float colour : colours) EXPECT_EQ(colour, std::floor(twin.io.randomUnit() * 72.0) + 32);
}

TEST(MainMenu, PanelShowsANegativeLevel) {
    MenuRig rig;
    rig.game.session.level = -1;
    std::optional<platform::Screen> picture;
    rig.check([&] { picture = rig.screen(); });
    EXPECT_EQ(rig.runAndLeave(), 0);
    ASSERT_TRUE(picture);
    // The minus sign takes the place of the blank that stands before a number that is not
    // negative: ":-1 " against ": 0 ".
    expectPanel(*picture, {"Delay: 400 ", "Wins this session:-1 ", "Next Opponent: Invisiman",
                           "Opponent's Password:QUORM"});
}

TEST(MainMenu, EscapeAndExitShowTheCreditsAndEndAfterOneKey) {
    struct Case {
        float start;
        std::vector<std::string> keys;
    };
    // Escape must work from every item. Item 8 is chosen with Enter, with the blank, and after
    // wrapping up from item 1.
    std::vector<Case> cases;
    for (int n = 1; n <= 8; ++n) cases.push_back({static_cast<float>(n), {esc()}});
    cases.push_back({8, {enter()}});
    cases.push_back({8, {blank()}});
    cases.push_back({1, {up(), enter()}});
    for (const Case& c : cases) {
        MenuRig rig;
        rig.game.session.menuChoice = c.start;
        for (const auto& key : c.keys) rig.press(key);
        std::string credit;
        rig.check([&] { credit = bitmapText(rig.screen(), 105, 24, 14, 0); });
        // Scheduled by hand and not through runAndLeave, whose additional Escape would itself be
        // the key that ends the credits.
        rig.press("q");
        // press has already moved the time on by 100 ms: with one key at 100 and "q" at 200,
        // nextKeyMs is 300 and this gives 200.
        double keyAt = rig.nextKeyMs - 100;
        EXPECT_EQ(rig.runToEnd(rally::runMainMenu), 0);
        EXPECT_EQ(credit, "VantroPong 3.2");
        // The menu must return at the moment of that key, neither before it nor after a further
        // wait.
        EXPECT_NEAR(rig.backend.now, keyAt, 1.0);
    }
}

TEST(MainMenu, BlankAndEnterOpenHelpAndTheSameItemComesBack) {
    // The help's first page, as the help draws it on a rig of its own.
    GameRig help;
    help.io.setGraphicsScreen();
    std::optional<platform::Screen> firstPage;
    help.backend.at(50, [&] { firstPage = help.screen(); });
    help.backend.keyAt(100, "a");
    // One key does not finish the help, so it waits for another and the backend ends the run by
    // throwing. The first page has been captured by then.
    EXPECT_THROW(rally::helpPages(help.game), testing_support::KeysRanOut);
    ASSERT_TRUE(firstPage);
    for (const std::string& select : {enter(), blank()}) {
        MenuRig rig;
        rig.game.session.menuChoice = 6;
        rig.press(select);
        std::optional<platform::Screen> page;
        rig.check([&] { page = rig.screen(); });
        // Four keys lead through the help and back to the menu.
        for (const char* key : {"1", "2", "3", "4"}) rig.press(key);
        std::optional<platform::Screen> back;
        rig.check([&] { back = rig.screen(); });
        EXPECT_EQ(rig.runAndLeave(), 0);
        ASSERT_TRUE(page);
        // Compared inside EXPECT_TRUE so that a failure does not print two whole pictures.
        EXPECT_TRUE(page->pixels == firstPage->pixels) << "the help's first page";
        ASSERT_TRUE(back);
        expectMenu(*back, 6);
        EXPECT_EQ(back->pixel(319, 100), 145 + 100);  // the fan drawn anew
    }
}

// The screens that only the menu starts: each shows its own first line in the
// colour it is given, and its keys lead back to the menu.
TEST(MainMenu, TwoPlayerAndDemoStartTheirOwnScreens) {
    // The item to start, the first text row it must show and in which colour, and the keys that
    // lead back to the menu.
    struct Case {
        float choice;
        std::string firstLine;
        int colour;
        std::vector<std::string> keysBack;
    };
    for (const Case& c : {Case{2, "Player 2, what is your name? ", 7, {enter(), "s", esc()}},
                          Case{7, "VantroSports Pong Demo", 52, {"x"}}}) {
        MenuRig rig;
        rig.game.session.menuChoice = c.choice;
        rig.press(enter());
        std::string line;
        // Begins as a failure, so the test cannot pass unless the check has run.
        testing::AssertionResult inColour = testing::AssertionFailure() << "not looked at";
        rig.check([&] {
            const int length = static_cast<int>(c.firstLine.size());
            line = cellText(rig.screen(), 1, 1, length);
            inColour = shell_testing::inkIn(rig.screen(), 1, 1, length, c.colour);
        });
        for (const auto& key : c.keysBack) rig.press(key);
        // Taken after the last of the keys back and before the Escape that runAndLeave adds, so it
        // shows the menu and not the credits.
        std::optional<platform::Screen> back;
        rig.check([&] { back = rig.screen(); });
        EXPECT_EQ(rig.runAndLeave(), 0);
        EXPECT_EQ(line, c.firstLine) << c.choice;
        EXPECT_TRUE(inColour) << c.choice;
        ASSERT_TRUE(back);
        expectMenu(*back, static_cast<int>(c.choice));
    }
}

TEST(MainMenu, ChangeNameStartsTheLadderAgainAndKeepsTheItem) {
    MenuRig rig;
    auto& s = rig.game.session;
    // These values all differ from the start-up defaults, so a value that was kept can be told
    // from one that was reset.
    s.menuChoice = 3;
    s.level = 4;
    s.paddleColour = 13;
    s.delayCount = 250;
    rig.press(enter());
    shell_testing::typeLine(rig.backend, rig.nextKeyMs, "Zed");
    // typeLine leaves nextKeyMs alone, so the time has to be moved on here.
    rig.nextKeyMs += 100;
    rig.press("g");  // the greeting's key, then the wipe
    // Makes room for the wipe: "g" is pressed at 300 ms and the check follows at 1350 ms.
    rig.nextKeyMs += 1000;
    std::optional<platform::Screen> back;
    rig.check([&] { back = rig.screen(); });
    EXPECT_EQ(rig.runAndLeave(), 0);
    EXPECT_EQ(s.playerName, "Zed");
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.menuChoice, 3);
    EXPECT_EQ(s.paddleColour, 13);
    EXPECT_EQ(s.delayCount, 250);
    ASSERT_TRUE(back);
    expectMenu(*back, 3);
    expectPanel(*back, {"Delay: 250 ", "Wins this session: 0 ", "Next Opponent:      Bryn",
                        "Opponent's Password:FLANT"});
}

TEST(MainMenu, AfterTheFinalWinTheChampionScreenRunsAndTheMenuFollowsOnBlack) {
    MenuRig rig;
    auto& s = rig.game.session;
    // The level reached by beating the opponent of level 24. It has no row in the ladder, so the
    // lookup leaves the name and password set below as they are.
    s.level = 25;
    s.opponentName = " VantroMan";
    s.opponentPassword = "No Password";
    rig.press("k");          // waits in the queue until the fanfare is over
    // The key "k" is due at 100 ms; this moves the first check to 4150 ms and the down key to 4200
    // ms.
    rig.nextKeyMs += 4000;   // the fanfare takes 3.5 s
    std::optional<platform::Screen> afterChampion, afterMove;
    rig.check([&] { afterChampion = rig.screen(); });
    rig.press(down());
    rig.check([&] { afterMove = rig.screen(); });
    EXPECT_EQ(rig.runAndLeave(), 0);
    EXPECT_EQ(s.level, 0);
    ASSERT_TRUE(afterChampion && afterMove);
    expectMenu(*afterChampion, 1);
    // The level is already back at 0, but the old opponent is still shown, because the ladder is
    // not looked up again until the next move. After the down key the panel names Bryn.
    expectPanel(*afterChampion, {"Delay: 400 ", "Wins this session: 0 ", "Next Opponent: VantroMan",
                                 "Opponent's Password:No Password"},
                false);
    // A pixel that the fan would have coloured.
    EXPECT_EQ(afterChampion->pixel(300, 100), 0);
    expectMenu(*afterMove, 2);
    expectPanel(*afterMove, {"Delay: 400 ", "Wins this session: 0 ", "Next Opponent:      Bryn",
                             "Opponent's Password:FLANT"},
                false);
}

}  // namespace
