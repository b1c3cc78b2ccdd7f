// The two-player match on the in-process backend: the name prompt, the score
// line, the paddle keys, and the two end screens.
#include <set>
#include <string>

#include "rally/match/match.h"
#include "rally/match/two_player.h"
#include "rally/match_support.h"

namespace {

using namespace match_test;
using rally::FrameEnd;
using testing_support::KeysRanOut;

// Drives the two-player match on a fake backend with queued keys and its own clock, then reads
// back pixels, printed text, tones and rally state. Tests of the whole match queue a name, a key
// for the serve prompt and Escape, or let the keys run out so that KeysRanOut stops the match at
// the prompt under test. Narrower tests build a rally by hand and call one stage directly: a
// serve, a single frame, the score line or an end screen. Drawing goes to the fixture's one
// screen, so a test that needs a known picture clears or paints it first.
class TwoPlayerTest : public MatchTest {
protected:
    TwoPlayerTest() { io.setTextColour(7); }  // as the main menu leaves it

    // The previous position equals the current one, as for a ball that has not moved yet. The step
    // keeps its default, and both paddles stand at 60.
    rally::TwoPlayerRally rallyAt(int x, int y, int direction) {
        io.clearScreen();
        rally::drawCourt(game);
        rally::TwoPlayerRally rally;
        rally.secondPlayerName = "Bo";
        rally.ball.x = rally.ball.previousX = x;
        rally.ball.y = rally.ball.previousY = y;
        rally.ball.direction = direction;
        rally.leftPaddleTop = rally.rightPaddleTop = 60;
        rally.bounceTone = 300;
        return rally;
    }
};

TEST_F(TwoPlayerTest, AsksForTheSecondNameInTheColourInForce) {
    // Filling the screen with colour 33 first shows that the black below the prompt comes from the
    // match clearing it.
    io.fillBox(0, 0, 319, 199, 33);
    // With no key queued the match stops at its first prompt, and the screen is examined as it
    // stood then.
    EXPECT_THROW(rally::twoPlayerMatch(game), KeysRanOut);
    EXPECT_TRUE(printedAt(screen(), 1, 1, "Player 2, what is your name? ", 7));
    EXPECT_TRUE(areaIs(screen(), 0, 8, 319, 199, 0));
}

TEST_F(TwoPlayerTest, ScoreLineRunsTheNamesTogether) {
    struct Case {
        std::string typed, line;
    };
    for (const Case& c : {Case{"Bo", "Ann-Bo 0 "}, Case{"", "Ann- 0 "}}) {
        backend.text(c.typed);
        backend.enter();
        // This key answers the serve prompt; the Escape after it leaves the match during play.
        backend.key("x");
        backend.key(kEscape);
        rally::twoPlayerMatch(game);
        EXPECT_TRUE(printedAt(screen(), 1, 1, "VantroSports", 52)) << c.typed;
        EXPECT_TRUE(printedAt(screen(), 1, 13, " 0 Ann-", 54)) << c.typed;
        // The first name's text fills seven cells from column 13, so the rest starts at column 20.
        // Cutting the four characters of "Ann-" leaves "Bo 0 ", or " 0 " for an empty name.
        EXPECT_TRUE(printedAt(screen(), 1, 20, c.line.substr(4), 40)) << c.typed;
        EXPECT_EQ(io.textColour(), 40);
    }
}

TEST_F(TwoPlayerTest, FirstServeSaysPressAnyKeyOnTextRowOne) {
    backend.text("Bo");
    backend.enter();
    EXPECT_THROW(rally::twoPlayerMatch(game), KeysRanOut);
    EXPECT_TRUE(printedAt(screen(), 1, 1, "Press any key", 7));
    EXPECT_TRUE(areaIs(screen(), 0, 9, 319, 9, 15));
    EXPECT_TRUE(areaIs(screen(), 0, 10, 319, 198, kBackground));
}

// Whatever the serve option says, the ball may leave in any of the four
// directions, always from (159, 60) with both paddles at 60.
TEST_F(TwoPlayerTest, ServeSendsTheBallAnyWayFromTheSameSpot) {
    session().serveMode = 0;
    std::set<int> directions;
    // Each pass sets another time of day before serving. The set must end up as exactly 1 to 4, so
    // a direction that never occurs fails as surely as an unknown one.
    for (int seed = 0; seed < 16; ++seed) {
        backend.clockSecondsSinceMidnight = 3600 + 4321.0 * seed;
        backend.keyAt(backend.now + 1, "x");
        rally::TwoPlayerRally rally;
        rally::serveTwoPlayer(game, rally);
        directions.insert(rally.ball.direction);
        EXPECT_EQ(rally.ball.x, 159);
        EXPECT_EQ(rally.ball.y, 60);
        EXPECT_EQ(rally.ball.step, 1);
        EXPECT_EQ(rally.leftPaddleTop, 60);
        EXPECT_EQ(rally.rightPaddleTop, 60);
        EXPECT_EQ(rally.bounceTone, 300);
    }
    EXPECT_EQ(directions, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(TwoPlayerTest, KeysMoveTheirPaddleAtOnceUpToTheStops) {
    struct Case {
        std::string key;
        bool left;
        int from, to;
    };
    // A key moves its paddle five rows, held between 10 and 149: 145 + 5 gives 150 and stops at
    // 149, 14 - 5 gives 9 and stops at 10. The last three keys move nothing.
    const Case cases[] = {{kDown, true, 60, 65},   {kDown, true, 145, 149}, {kDown, true, 149, 149},
                          {kUp, true, 60, 55},     {kUp, true, 14, 10},     {"8", false, 60, 55},
                          {"8", false, 12, 10},    {"2", false, 60, 65},    {"2", false, 147, 149},
                          {"P", true, 60, 60},     {",", true, 60, 60},     {".", false, 60, 60}};
    for (const Case& c : cases) {
        auto rally = rallyAt(200, 100, 1);
        (c.left ? rally.leftPaddleTop : rally.rightPaddleTop) = c.from;
        backend.keyAt(backend.now, c.key);
        const double start = backend.now;
        ASSERT_EQ(rally::playTwoPlayerFrame(game, rally), FrameEnd::playOn);
        EXPECT_LT(backend.now - start, 11) << "no key waits";
        EXPECT_EQ(c.left ? rally.leftPaddleTop : rally.rightPaddleTop, c.to) << "key " << c.key << " from " << c.from;
        const int x1 = c.left ? 0 : 309, x2 = c.left ? 10 : 319, colour = c.left ? 54 : 40;
        // A paddle covers 51 rows, from its top to top + 50. At 149 that reaches row 199, which
        // the check leaves out.
        EXPECT_TRUE(areaIs(screen(), x1, c.to, x2, std::min(c.to + 50, 198), colour)) << "key " << c.key;
        // The rows the paddle left are back in the background.
        const int leftFrom = c.to > c.from ? c.from : c.to + 51;
        // Moving down from 60 to 65 frees rows 60 to 64; moving up from 60 to 55 covers 55 to 105
        // and frees 106 to 110.
        const int leftTo = c.to > c.from ? c.to - 1 : c.from + 50;
        if (c.to != c.from) {
            EXPECT_TRUE(areaIs(screen(), x1, leftFrom, x2, leftTo, kBackground)) << "key " << c.key;
        }
    }
}

TEST_F(TwoPlayerTest, BallIsDrawnAfterItMoved) {
    auto rally = rallyAt(200, 100, 2);
    rally::playTwoPlayerFrame(game, rally);
    const auto centre = ballCentre(screen());
    ASSERT_TRUE(centre);
    // Direction 2 runs right and up, so one step takes (200, 100) to (201, 99).
    EXPECT_EQ(centre->x, 201);
    EXPECT_EQ(centre->y, 99);
}

TEST_F(TwoPlayerTest, EscapeLeavesAtOnce) {
    auto rally = rallyAt(200, 100, 1);
    backend.keyAt(backend.now, kEscape);
    EXPECT_EQ(rally::playTwoPlayerFrame(game, rally), FrameEnd::leave);
    // An unchanged column shows that Escape ends the frame before the ball moves.
    EXPECT_EQ(rally.ball.x, 200);
}

// A second player on another computer types the name, then has the paddle's
// keys, the ones the second player has here, while the points are played, and
// nothing once the match is left.
TEST_F(TwoPlayerTest, TellsThePlatformWhatASecondPlayerElsewhereMayGive) {
    using platform::InputWanted;
    using platform::RemoteInput;
    backend.text("Bo");
    backend.enter();
    backend.key(" ");
    backend.key(kEscape);
    rally::twoPlayerMatch(game);
    // The list is compared whole, so the order and number of announcements count too.
    const std::vector<InputWanted> expected{{false, false, RemoteInput::typing},
                                            {true, false, RemoteInput::typing},
                                            {false, false, RemoteInput::typing},
                                            {},
                                            {false, false, RemoteInput::upDown, {"8", "2"}},
                                            {}};
    EXPECT_EQ(backend.wanted, expected);
}

TEST_F(TwoPlayerTest, FirstPlayersWinWritesOverRowOne) {
    rally::TwoPlayerRally rally;
    rally.secondPlayerName = "Bo";
    rally::drawCourt(game);
    rally::drawTwoPlayerScoreLine(game, rally);
    backend.keyAt(1000, "x");
    rally::showFirstPlayerWin(game);
    EXPECT_GE(backend.now, 1000);
    EXPECT_TRUE(printedAt(screen(), 1, 1, "Ann wins!", 52));
    // Row 1 is not blanked: the old score line shows beyond the new text.
    EXPECT_TRUE(printedAt(screen(), 1, 10, "rts", 52));
    EXPECT_TRUE(printedAt(screen(), 1, 13, " 0 ", 54));
    EXPECT_EQ(io.textColour(), 52);
    EXPECT_EQ(toneFrequencies(backend), risingTones(201, 400));
    // Together these two pixels put the left end of the yellow in row 85 at column 119, 200
    // columns in from the right edge.
    EXPECT_EQ(screen().pixel(319 - 200, 85), 14);
    EXPECT_EQ(screen().pixel(319 - 201, 85), kBackground);
}

TEST_F(TwoPlayerTest, SecondPlayersWinOnACleanScreen) {
    rally::TwoPlayerRally rally;
    rally.secondPlayerName = "Bo";
    rally::drawCourt(game);
    io.setTextColour(40);
    backend.keyAt(1000, "x");
    rally::showSecondPlayerWin(game, rally);
    EXPECT_TRUE(printedAt(screen(), 1, 1, "Bo wins!", 40));
    EXPECT_TRUE(areaIs(screen(), 0, 60, 9, 110, 55));
    // Black here, not the court's background, proves the clearing; the area stops short of the
    // yellow that reaches column 119.
    EXPECT_TRUE(areaIs(screen(), 10, 8, 100, 199, 0));
    EXPECT_TRUE(areaIs(screen(), 0, 8, 9, 59, 0));
    EXPECT_EQ(io.textColour(), 40);
    EXPECT_EQ(toneFrequencies(backend), risingTones(201, 400));
    EXPECT_EQ(screen().pixel(319 - 200, 85), 14);
}

TEST_F(TwoPlayerTest, EmptySecondNameWinsAlone) {
    // The second name is left empty, so the line begins with the space before "wins!".
    rally::TwoPlayerRally rally;
    io.setTextColour(40);
    backend.keyAt(1, "x");
    rally::showSecondPlayerWin(game, rally);
    EXPECT_TRUE(printedAt(screen(), 1, 1, " wins!", 40));
}

// With both paddles left at the serve position every ball is missed, so the
// point after 9 : 9 ends the match; its end screen follows the next prompt.
TEST_F(TwoPlayerTest, PointAtNineAllEndsTheMatchAfterThePrompt) {
    rally::TwoPlayerRally rally;
    rally.secondPlayerName = "Bo";
    rally.player1Points = rally.player2Points = 9;
    // The three keys answer the serve prompt, the prompt after the point and the end screen, in
    // that order.
    backend.keyAt(1, "x");
    backend.keyAt(3000, "x");
    backend.keyAt(4000, "x");
    rally::playTwoPlayerMatch(game, rally);
    EXPECT_GE(backend.now, 4000);
    // Exactly one point was added to the 18. Either player may have won it, as the serve can go
    // either way, so both end screens are accepted.
    EXPECT_EQ(rally.player1Points + rally.player2Points, 19);
    if (rally.player1Points == 10) {
        EXPECT_TRUE(printedAt(screen(), 1, 1, "Ann wins!", 52));
        EXPECT_EQ(io.textColour(), 52);
    } else {
        EXPECT_TRUE(printedAt(screen(), 1, 1, "Bo wins!", 40));
        EXPECT_EQ(io.textColour(), 40);
    }
}

}  // namespace
