// The one-player match on the in-process backend: the serve, the score line,
// single frames (keys, pause, repairs, tones, pacing) and whole matches.
#include <string>

#include "rally/match/match.h"
#include "rally/match/one_player.h"
#include "rally/match_support.h"

namespace {

using namespace match_test;
using rally::FrameEnd;
using testing_support::KeysRanOut;

// Mode 0 serves to the right, mode 2 to the left and mode 1 either way. The random number r, from
// 0 up to but not including 1, is split evenly over the allowed directions: halves in modes 0 and
// 2, quarters in mode 1, where 0.3 falls in the second quarter and gives direction 2.
TEST(ServeRules, DirectionFollowsTheServeMode) {
    struct Case {
        float serveMode, r;
        int direction;
    };
    const Case cases[] = {
        {0, 0.0f, 1},  {0, 0.49f, 1}, {0, 0.5f, 2},  {0, 0.99f, 2},  {1, 0.0f, 1},  {1, 0.3f, 2},
        {1, 0.5f, 3},  {1, 0.75f, 4}, {1, 0.99f, 4}, {2, 0.0f, 3},   {2, 0.49f, 3}, {2, 0.5f, 4},
        {2, 0.99f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rally::serveDirection(c.serveMode, c.r), c.direction) << "mode " << c.serveMode << ", r " << c.r;
}

TEST(ServeRules, RowDependsOnTheDirection) {
    struct Case {
        int direction;
        float r;
        int row;
    };
    const Case cases[] = {{1, 0.0f, 10}, {1, 0.999f, 59}, {2, 0.0f, 75}, {2, 0.999f, 124},
                          {3, 0.0f, 50}, {3, 0.999f, 99}, {4, 0.0f, 50}, {4, 0.5f, 75}};
    for (const Case& c : cases)
        EXPECT_EQ(rally::serveRow(c.direction, c.r), c.row) << "direction " << c.direction << ", r " << c.r;
}

// The paddle's step shrinks as its setting grows, so setting 0 is the quickest paddle. Column 160
// belongs to ball speed 2 alone.
TEST(ServeRules, ColumnAndStepsFollowTheSpeeds) {
    EXPECT_EQ(rally::serveColumn(0), 159);
    EXPECT_EQ(rally::serveColumn(1), 159);
    EXPECT_EQ(rally::serveColumn(2), 160);
    EXPECT_EQ(rally::paddleStepFor(0), 5);
    EXPECT_EQ(rally::paddleStepFor(1), 2);
    EXPECT_EQ(rally::paddleStepFor(2), 1);
}

class OnePlayerTest : public MatchTest {
protected:
    // The opponent gets a colour of its own so that the tests can tell its lettering from the
    // player's.
    OnePlayerTest() { session().opponentColour = kOpponent; }

    // A point in play: the court as a serve leaves it, the ball at (x, y).
    rally::OnePlayerRally rallyAt(int x, int y, int direction) {
        // The previous place is set one column and one row back whatever the direction, as a serve
        // leaves it. Both paddles cover rows 60 to 110. A test that needs another paddle place or
        // tone changes the returned rally before playing a frame.
        io.clearScreen();
        rally::drawCourt(game);
        rally::OnePlayerRally rally = rally::startOnePlayerRally(session());
        rally.ball.x = x;
        rally.ball.y = y;
        rally.ball.previousX = x - 1;
        rally.ball.previousY = y - 1;
        rally.ball.direction = direction;
        rally.leftPaddleTop = rally.rightPaddleTop = 60;
        rally.bounceTone = 300;
        return rally;
    }
    // The key is due at once, so the next frame that is played finds it.
    void keyNow(const std::string& key) { backend.keyAt(backend.now, key); }

    static constexpr int kOpponent = 40;
};

TEST_F(OnePlayerTest, ServePromptsOverTheScreenAndWaitsForAKey) {
    // Colour 33 fills the screen first, so any pixel that still has it was left alone by the
    // prompt. Thirteen letters in cells of eight columns span 109 to 212, and the pixels checked
    // at 108 and 213 lie just outside.
    io.fillBox(0, 0, 319, 199, 33);
    rally::OnePlayerRally rally = rally::startOnePlayerRally(session());
    // The computer paddle's cycle runs on from point to point: a serve resets the tone and the
    // paddle tops but must leave this 4 as it is.
    rally.moveCycle = 4;
    backend.keyAt(500, "x");
    rally::serveOnePlayer(game, rally);
    EXPECT_GE(backend.now, 500);
    EXPECT_TRUE(letteringIn(screen(), "Press any key", 109, 100, 15));
    EXPECT_EQ(screen().pixel(108, 100), 33);
    EXPECT_EQ(screen().pixel(213, 104), 33);
    EXPECT_EQ(rally.bounceTone, 300);
    EXPECT_EQ(rally.leftPaddleTop, 60);
    EXPECT_EQ(rally.rightPaddleTop, 60);
    EXPECT_EQ(rally.moveCycle, 4);
    EXPECT_EQ(rally.ball.previousX, rally.ball.x - 1);
    EXPECT_EQ(rally.ball.previousY, rally.ball.y - 1);
}

TEST_F(OnePlayerTest, ServeModeSetsDirectionAndRow) {
    struct Expected {
        float serveMode;
        int lowest, highest;
    };
    for (const Expected e : {Expected{0, 1, 2}, Expected{1, 1, 4}, Expected{2, 3, 4}}) {
        session().serveMode = e.serveMode;
        // The clock setting changes from serve to serve, and the test checks ranges instead of one
        // exact serve. A band is its first row and the 49 after it, so direction 2 may start
        // anywhere from row 75 to 124.
        for (int seed = 0; seed < 12; ++seed) {
            backend.clockSecondsSinceMidnight = 3600 + 4321.0 * seed;
            backend.keyAt(backend.now + 1, "x");
            rally::OnePlayerRally rally = rally::startOnePlayerRally(session());
            rally::serveOnePlayer(game, rally);
            const rally::Ball& ball = rally.ball;
            EXPECT_GE(ball.direction, e.lowest) << "mode " << e.serveMode;
            EXPECT_LE(ball.direction, e.highest) << "mode " << e.serveMode;
            const int firstRow = ball.direction == 1 ? 10 : ball.direction == 2 ? 75 : 50;
            EXPECT_GE(ball.y, firstRow) << "direction " << ball.direction;
            EXPECT_LE(ball.y, firstRow + 49) << "direction " << ball.direction;
            EXPECT_EQ(ball.x, 159);
        }
    }
}

TEST_F(OnePlayerTest, FastBallIsServedFromColumn160) {
    for (const auto& [ballSpeed, column] : {std::pair{0.0f, 159}, std::pair{1.0f, 159}, std::pair{2.0f, 160}}) {
        session().ballSpeed = ballSpeed;
        // Two keys fall due together. The first answers the serve prompt, and Escape then ends the
        // first frame before the ball moves, so the picture left behind still shows the ball in
        // its serve column.
        backend.keyAt(backend.now + 1, "x");
        backend.keyAt(backend.now + 1, kEscape);  // taken by the first frame
        rally::onePlayerMatch(game);
        const auto centre = ballCentre(screen());
        ASSERT_TRUE(centre) << "ball speed " << ballSpeed;
        EXPECT_EQ(centre->x, column) << "ball speed " << ballSpeed;
    }
}

TEST_F(OnePlayerTest, ScoreLineColoursAndALongNameUnderTheOpponents) {
    session().paddleColour = 13;
    // The player's field starts at column 15 with the points, which leaves columns 18 to 26 for
    // nine letters of the name. The opponent's field begins at column 27, so the last two letters,
    // "ew", do not show.
    session().playerName = "Bartholomew";
    backend.keyAt(1, "x");
    backend.keyAt(2, kEscape);
    rally::onePlayerMatch(game);
    EXPECT_TRUE(printedAt(screen(), 1, 1, "VantroSports", 52));
    EXPECT_TRUE(printedAt(screen(), 1, 13, "  ", 0));
    EXPECT_TRUE(printedAt(screen(), 1, 15, " 0 Bartholom", 13));
    EXPECT_TRUE(printedAt(screen(), 1, 27, "      Bryn 0 ", kOpponent));
    EXPECT_EQ(io.textColour(), kOpponent);
    EXPECT_EQ(session().level, 0);
}

// The same key means two things. At the prompt Escape is just a key that starts the point; during
// play it leaves the match. Leaving at 9 to 0 is not a win: the points stay at 9, the level stays
// at 0 and no tone is heard.
TEST_F(OnePlayerTest, EscapeAtTheServeStartsThePointAndEscapeInPlayLeavesAtNineToNothing) {
    rally::OnePlayerRally rally = rally::startOnePlayerRally(session());
    rally.playerPoints = 9;
    backend.keyAt(1, kEscape);
    backend.keyAt(50, kEscape);
    rally::playOnePlayerMatch(game, rally);
    EXPECT_GE(backend.now, 50);
    EXPECT_TRUE(printedAt(screen(), 1, 15, " 9 Ann", 54));
    EXPECT_TRUE(printedAt(screen(), 1, 37, " 0 ", kOpponent));
    EXPECT_EQ(rally.playerPoints, 9);
    EXPECT_EQ(session().level, 0);
    EXPECT_TRUE(toneFrequencies(backend).empty());
}

TEST_F(OnePlayerTest, PaddleKeysMoveByThePaddleSpeedsStepAndShowNextFrame) {
    struct Case {
        std::string key;
        float paddleSpeed;
        int top;
    };
    // Comma, < and the down key move the paddle down; full stop, > and the up key move it up. The
    // distances are the steps 5, 2 and 1 of the three speed settings, and other keys leave the top
    // at 60.
    const Case cases[] = {{",", 0, 65},   {"<", 1, 62}, {kDown, 2, 61}, {".", 0, 55},
                          {">", 1, 58},   {kUp, 2, 59}, {"a", 0, 60},   {" ", 0, 60}};
    for (const Case& c : cases) {
        session().paddleSpeed = c.paddleSpeed;
        auto rally = rallyAt(200, 100, 1);
        keyNow(c.key);
        // A frame draws the paddle before it acts on the key. The key changes the top and erases
        // the old paddle at once, so after this frame the paddle is missing from the screen, and
        // the second frame draws it at the new place.
        ASSERT_EQ(rally::playOnePlayerFrame(game, rally), FrameEnd::playOn);
        EXPECT_EQ(rally.leftPaddleTop, c.top) << "key " << c.key;
        if (c.top != 60) {
            EXPECT_TRUE(areaIs(screen(), 0, 60, 10, 110, kBackground)) << "erased at once";
        }
        ASSERT_EQ(rally::playOnePlayerFrame(game, rally), FrameEnd::playOn);
        EXPECT_TRUE(areaIs(screen(), 0, c.top, 10, c.top + 50, 54)) << "key " << c.key;
        EXPECT_TRUE(areaIs(screen(), 0, c.top - 1, 10, c.top - 1, kBackground)) << "key " << c.key;
    }
}

// A key may push the top outside 10 to 150 for the rest of that frame: 150 becomes 155, and 10
// becomes 5. The next frame brings it back inside the limits before drawing, so code that reads
// the top between two frames must allow for such values.
TEST_F(OnePlayerTest, PaddleMovedPastALimitIsClampedBeforeItIsDrawn) {
    struct Case {
        int from;
        std::string key;
        int afterKey, drawnAt;
    };
    for (const Case& c : {Case{150, ",", 155, 150}, Case{10, ".", 5, 10}}) {
        auto rally = rallyAt(200, 100, 1);
        rally.leftPaddleTop = c.from;
        keyNow(c.key);
        rally::playOnePlayerFrame(game, rally);
        EXPECT_EQ(rally.leftPaddleTop, c.afterKey);
        rally::playOnePlayerFrame(game, rally);
        EXPECT_EQ(rally.leftPaddleTop, c.drawnAt);
        // A paddle with its top at 150 would reach row 200, but the screen ends at row 199. With
        // the top at 10, the row just above is the top wall in colour 15, not background.
        EXPECT_TRUE(areaIs(screen(), 0, c.drawnAt, 10, std::min(c.drawnAt + 50, 199), 54));
        EXPECT_TRUE(areaIs(screen(), 0, c.drawnAt - 1, 10, c.drawnAt - 1, c.drawnAt == 10 ? 15 : kBackground));
    }
}

// The pause lasts until another key arrives, and that key is thrown away. Escape after five
// seconds therefore only resumes play: the same frame goes on to move the ball from 200 to 201,
// and the second frame would return FrameEnd::leave if the key were still waiting.
TEST_F(OnePlayerTest, PauseDiscardsTheNextKeyEvenEscape) {
    for (const std::string pause : {"P", "p"}) {
        auto rally = rallyAt(200, 100, 1);
        const double start = backend.now;
        keyNow(pause);
        backend.keyAt(start + 5000, kEscape);
        EXPECT_EQ(rally::playOnePlayerFrame(game, rally), FrameEnd::playOn);
        EXPECT_GE(backend.now, start + 5000);
        EXPECT_EQ(rally.ball.x, 201) << "play goes on after the pause";
        EXPECT_EQ(rally::playOnePlayerFrame(game, rally), FrameEnd::playOn);
    }
}

// Escape ends the frame before the ball's move and before the pacing wait, which is why the column
// is still 200 and less than a millisecond has passed.
TEST_F(OnePlayerTest, EscapeInAFrameLeavesBeforeTheBallMoves) {
    auto rally = rallyAt(200, 100, 1);
    const double start = backend.now;
    keyNow(kEscape);
    EXPECT_EQ(rally::playOnePlayerFrame(game, rally), FrameEnd::leave);
    EXPECT_EQ(rally.ball.x, 200);
    EXPECT_LT(backend.now - start, 1);
}

TEST_F(OnePlayerTest, RepairsWallsAndCentreLineNearTheBall) {
    struct Case {
        int x, y;
        bool topWall, bottomWall, centreLine;
    };
    const Case cases[] = {{160, 25, true, false, true}, {200, 185, false, true, false},
                          {100, 100, false, false, false}, {145, 100, false, false, true},
                          {176, 100, false, false, false}};
    for (const Case& c : cases) {
        auto rally = rallyAt(c.x, c.y, 1);
        // Wiping the walls and the centre line after rallyAt has drawn them means that any line
        // found later was put back by the frame itself. The checked stretches keep clear of the
        // ball and the paddles.
        rally::drawPlayingArea(game);  // no walls, no centre line
        rally::playOnePlayerFrame(game, rally);
        EXPECT_TRUE(areaIs(screen(), 20, 9, 150, 9, c.topWall ? 15 : kBackground)) << c.x << ", " << c.y;
        EXPECT_TRUE(areaIs(screen(), 20, 199, 150, 199, c.bottomWall ? 15 : kBackground)) << c.x << ", " << c.y;
        EXPECT_TRUE(areaIs(screen(), 159, 40, 159, 170, c.centreLine ? 15 : kBackground)) << c.x << ", " << c.y;
    }
}

TEST_F(OnePlayerTest, BounceTonesRiseAndStartAgainAbove32000) {
    struct Case {
        int x, y, tone;
        std::vector<double> played;
    };
    // The limit is applied before the bounce raises the tone. From 32000 the bounce still plays
    // 32001; from 32001 the tone first returns to 300, so 301 is heard.
    const Case cases[] = {{304, 195, 300, {301, 302}}, {100, 195, 32000, {32001}}, {100, 195, 32001, {301}}};
    for (const Case& c : cases) {
        // The backend is shared by the cases, so its recorded events are cleared to keep earlier
        // tones out of the comparison.
        backend.events.clear();
        auto rally = rallyAt(c.x, c.y, 1);
        rally.rightPaddleTop = 150;
        rally.bounceTone = c.tone;
        rally::playOnePlayerFrame(game, rally);
        EXPECT_EQ(toneFrequencies(backend), c.played) << "from " << c.tone;
    }
}

TEST_F(OnePlayerTest, LeftwardFramesFromLevel22PaceHundredIterationsLess) {
    struct Case {
        float level;
        int direction;
        std::int32_t delayCount;
        int iterations;
    };
    // The reduction needs both level 22 or higher and a leftward ball. A count of zero or less
    // means no wait: a delay of 60 at level 23 gives -40, and the frame takes only the time of its
    // key poll.
    const Case cases[] = {{22, 3, 400, 300}, {24, 4, 400, 300}, {22, 1, 400, 400},
                          {21, 3, 400, 400}, {22, 4, 100, 0},   {23, 3, 60, 0}};
    for (const Case& c : cases) {
        session().level = c.level;
        session().delayCount = c.delayCount;
        auto rally = rallyAt(200, 100, c.direction);
        const double start = backend.now;
        rally::playOnePlayerFrame(game, rally);
        const double pollMs = 0.05;
        EXPECT_NEAR(backend.now - start, pollMs + c.iterations * platform::kPacingIterationMs, 1e-6)
            << "level " << c.level << ", direction " << c.direction << ", delay " << c.delayCount;
    }
}

// With the computer serving, a player who keeps the paddle at the top misses
// every ball: the downward ones arrive below row 146, the upward ones, after
// the top wall, between rows 75 and 124.
class LostMatchTest : public OnePlayerTest {
protected:
    // Serve mode 2 always sends the ball left, towards the player's paddle.
    LostMatchTest() { session().serveMode = 2; }
    // Each point gets one key for the prompt and ten upward presses, which at five rows each lift
    // the paddle from 60 to its limit at 10. Points are spaced 2000 ms apart so that one is over
    // before the next serve key falls due; a key that came too early would be used up in play.
    void servesWithPaddleAtTheTop(int points) {
        for (int point = 0; point < points; ++point) {
            const double serve = 1 + 2000.0 * point;
            backend.keyAt(serve, " ");
            for (int k = 1; k <= 10; ++k) backend.keyAt(serve + k, ".");
        }
    }
    static constexpr double kAfterTenPoints = 1 + 2000.0 * 10;
};

TEST_F(LostMatchTest, TenthPointBringsThePromptOverTheOldCourt) {
    servesWithPaddleAtTheTop(10);
    // No key is left for the prompt that follows the tenth point, so the wait there ends in
    // KeysRanOut and the screen can be examined as it stood. The score line still shows 9, since
    // the prompt comes before any redrawing.
    EXPECT_THROW(rally::onePlayerMatch(game), KeysRanOut);
    EXPECT_TRUE(letteringIn(screen(), "Press any key", 109, 100, 15));
    EXPECT_TRUE(printedAt(screen(), 1, 15, " 0 Ann", 54));
    EXPECT_TRUE(printedAt(screen(), 1, 27, "      Bryn 9 ", kOpponent));
    EXPECT_TRUE(areaIs(screen(), 200, 20, 300, 90, kBackground));
    EXPECT_EQ(session().level, 0);
}

TEST_F(LostMatchTest, LostMatchShowsTheOpponentsLinesAndKeepsTheLevel) {
    session().level = 3;
    servesWithPaddleAtTheTop(10);
    // The first key answers the prompt after the tenth point and brings up the result; the second
    // closes the result screen.
    backend.keyAt(kAfterTenPoints, " ");
    backend.keyAt(kAfterTenPoints + 100, "x");
    rally::onePlayerMatch(game);
    EXPECT_GE(backend.now, kAfterTenPoints + 100);
    EXPECT_TRUE(printedAt(screen(), 1, 1, "      Bryn wins.", kOpponent));
    EXPECT_TRUE(printedAt(screen(), 2, 1, "Come on, you can do better than that!", kOpponent));
    EXPECT_TRUE(areaIs(screen(), 0, 16, 319, 199, 0));
    EXPECT_EQ(io.textColour(), kOpponent);
    EXPECT_EQ(session().level, 3);
    // Each point's bounce tones start again at 301.
    const auto tones = toneFrequencies(backend);
    ASSERT_FALSE(tones.empty());
    // A tone must either be 301, the first of a point, or lie one above the tone before it. The
    // check on i keeps the first element from looking at an entry before the start.
    for (std::size_t i = 0; i < tones.size(); ++i)
        EXPECT_TRUE(tones[i] == 301 || (i > 0 && tones[i] == tones[i - 1] + 1)) << "tone " << i << ": " << tones[i];
}

// The win screen is called directly, without playing ten points. It raises the level by one, even
// past 24, and then waits for a key.
TEST_F(OnePlayerTest, WonMatchRaisesTheLevelWithABurst) {
    session().level = 24;
    backend.keyAt(1000, "x");
    rally::showWonMatch(game);
    EXPECT_EQ(session().level, 25);
    EXPECT_GE(backend.now, 1000);
    EXPECT_EQ(toneFrequencies(backend), risingTones(101, 250));
    EXPECT_TRUE(printedAt(screen(), 1, 1, "Ann wins!", 52));
    EXPECT_EQ(io.textColour(), 52);
    EXPECT_TRUE(areaIs(screen(), 0, 9, 150, 9, 15));
    EXPECT_TRUE(areaIs(screen(), 0, 199, 150, 199, 15));
    EXPECT_TRUE(areaIs(screen(), 0, 10, 150, 198, kBackground));
    // The outermost rings, on the row through the paddle's middle.
    EXPECT_EQ(screen().pixel(319 - 148, 85), 4);
    // The rings are centred on column 319 and row 85, so subtracting a radius from 319 gives the
    // column where that ring crosses the row. Radius 150, at column 169, is the last one drawn;
    // column 168 is still background.
    EXPECT_EQ(screen().pixel(319 - 149, 85), 14);
    EXPECT_EQ(screen().pixel(319 - 150, 85), 14);
    EXPECT_EQ(screen().pixel(319 - 151, 85), kBackground);
}

// Level -1 is raised by one like the others, so the hidden opponent gives way to level 0.
TEST_F(OnePlayerTest, WinAgainstTheHiddenOpponentLeavesLevelZero) {
    session().level = -1;
    backend.keyAt(1, "x");
    rally::showWonMatch(game);
    EXPECT_EQ(session().level, 0);
}

}  // namespace
