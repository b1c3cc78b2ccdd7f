// The shared rally mechanics: bounce rules, hit and scoring columns, the
// bounce tone and the pacing count.
#include <cstdint>
#include <limits>
#include <utility>

#include "rally/match/court.h"
#include "rally/match/one_player.h"
#include "rally/match_support.h"

namespace {

using rally::Ball;
using rally::Wall;
using namespace match_test;

// Directions 1 and 2 head right, 3 and 4 left; 1 and 3 go down, 2 and 4 up. The tops are the first
// rows of the two paddles, and expectedTones is the number of bounces reported for a single frame.
struct BounceCase {
    const char* name;
    int x, y, direction;
    int leftTop, rightTop;
    int expectedDirection, expectedTones;
    Wall expectedWall;
};

// Paddles with their tops at 100 cover rows 100 to 150.
const BounceCase kBounceCases[] = {
    {"right face, top row", 304, 100, 1, 100, 100, 3, 1, Wall::none},
    {"right face, top row + 50", 304, 150, 2, 100, 100, 4, 1, Wall::none},
    {"right face, one row above", 304, 99, 1, 100, 100, 1, 0, Wall::none},
    {"right face, one row below", 304, 151, 2, 100, 100, 2, 0, Wall::none},
    {"right face, ball already leaving", 304, 120, 3, 100, 100, 3, 0, Wall::none},
    {"right face, one column short", 303, 120, 1, 100, 100, 1, 0, Wall::none},
    {"left face, top row", 15, 100, 3, 100, 100, 1, 1, Wall::none},
    {"left face, top row + 50", 15, 150, 4, 100, 100, 2, 1, Wall::none},
    {"left face, one row above", 15, 99, 4, 100, 100, 4, 0, Wall::none},
    {"left face, one row below", 15, 151, 3, 100, 100, 3, 0, Wall::none},
    {"left face, ball already leaving", 15, 120, 1, 100, 100, 1, 0, Wall::none},
    {"bottom wall, right", 200, 195, 1, 100, 100, 2, 1, Wall::bottom},
    {"bottom wall, left", 200, 197, 3, 100, 100, 4, 1, Wall::bottom},
    {"top wall, right", 200, 15, 2, 100, 100, 1, 1, Wall::top},
    {"top wall, left", 200, 12, 4, 100, 100, 3, 1, Wall::top},
    {"above the bottom turn row", 200, 194, 1, 100, 100, 1, 0, Wall::none},
    {"below the top turn row", 200, 16, 4, 100, 100, 4, 0, Wall::none},
    {"at the bottom, moving up", 200, 195, 2, 100, 100, 2, 0, Wall::none},
    {"right face and bottom wall", 304, 195, 1, 100, 150, 4, 2, Wall::bottom},
    {"left face and top wall", 15, 15, 4, 10, 100, 1, 2, Wall::top},
};

// The whole table is judged at hit column 304, the one for step 1. Turns add up within a frame: at
// (304, 195) with the right paddle's top at 150, the face takes direction 1 to 3 and the bottom
// wall takes 3 to 4, which gives two tones and Wall::bottom.
TEST(BounceRules, TurnTheBallAsTheTableSays) {
    for (const BounceCase& c : kBounceCases) {
        Ball ball;
        ball.x = c.x;
        ball.y = c.y;
        ball.direction = c.direction;
        const auto outcome = rally::bounceRules(ball, 304, c.leftTop, c.rightTop);
        EXPECT_EQ(outcome.direction, c.expectedDirection) << c.name;
        EXPECT_EQ(outcome.tones, c.expectedTones) << c.name;
        EXPECT_EQ(outcome.wall, c.expectedWall) << c.name;
    }
}

// The right face is tested at exactly the column passed in, not at or beyond it. Row 80 lies on a
// paddle with its top at 60, yet a ball at 305 turns from 2 to 4 only when the column is 305;
// tested at 304 it keeps its direction. The caller must therefore pass the column that belongs to
// the ball's step.
TEST(BounceRules, RightFaceIsTestedAtTheStepsHitColumn) {
    EXPECT_EQ(rally::hitColumnFor(1), 304);
    EXPECT_EQ(rally::hitColumnFor(3), 303);
    EXPECT_EQ(rally::hitColumnFor(5), 305);
    Ball ball;
    ball.x = 305;
    ball.y = 80;
    ball.direction = 2;
    EXPECT_EQ(rally::bounceRules(ball, 305, 60, 60).direction, 4);
    EXPECT_EQ(rally::bounceRules(ball, 304, 60, 60).direction, 2);
}

struct GridCase {
    int step, serveColumn;
};

// Served on its step's grid, the ball lands exactly on both hit columns.
TEST(BallMovement, ServedBallMeetsBothHitColumns) {
    // Faces are tested at single columns, so a serve column must lie a whole number of steps from
    // both. From 159 in steps of 3 the ball reaches 303 after 48 moves and 15 after 96 more; from
    // 160 in steps of 5 it reaches 305 after 29 moves and 15 after 58 more.
    for (const GridCase c : {GridCase{1, 159}, GridCase{1, 160}, GridCase{3, 159}, GridCase{5, 160}}) {
        const int hitColumn = rally::hitColumnFor(c.step);
        Ball ball;
        ball.step = c.step;
        ball.x = c.serveColumn;
        ball.y = 100;
        ball.direction = 1;
        while (ball.x < hitColumn) rally::moveBall(ball);
        EXPECT_EQ(ball.x, hitColumn) << "step " << c.step << " from " << c.serveColumn;
        ball.direction = 3;
        while (ball.x > rally::kLeftFaceColumn) rally::moveBall(ball);
        EXPECT_EQ(ball.x, rally::kLeftFaceColumn) << "step " << c.step << " from " << c.serveColumn;
    }
}

// A move changes column and row by the same step, so the ball travels diagonally. The place it
// left goes into previousX and previousY; the copy keeps each direction starting from (100, 50).
TEST(BallMovement, StepRemembersWhereTheBallWas) {
    Ball ball;
    ball.x = 100;
    ball.y = 50;
    ball.step = 3;
    const int expected[][2] = {{103, 53}, {103, 47}, {97, 53}, {97, 47}};
    for (int direction = 1; direction <= 4; ++direction) {
        Ball moved = ball;
        moved.direction = direction;
        rally::moveBall(moved);
        EXPECT_EQ(moved.x, expected[direction - 1][0]) << direction;
        EXPECT_EQ(moved.y, expected[direction - 1][1]) << direction;
        EXPECT_EQ(moved.previousX, 100);
        EXPECT_EQ(moved.previousY, 50);
    }
}

struct ScoringCase {
    int step, from, direction;
    rally::Scorer scorer;
    int column;
};

// A ball that passes a hit column scores at the first column beyond the line.
TEST(Scoring, MissedBallScoresAtItsColumn) {
    // The scoring lines lie beyond the hit columns, so a missed ball flies on for a few frames.
    // With step 3 from 303 it passes 306 and 309 without a score and scores at 312. On the left,
    // step 5 from 15 passes 10 and scores at 5.
    const ScoringCase cases[] = {
        {1, 304, 1, rally::Scorer::left, 310}, {3, 303, 1, rally::Scorer::left, 312},
        {5, 305, 1, rally::Scorer::left, 310}, {1, 15, 3, rally::Scorer::right, 9},
        {3, 15, 3, rally::Scorer::right, 9},   {5, 15, 3, rally::Scorer::right, 5},
    };
    for (const ScoringCase& c : cases) {
        Ball ball;
        ball.step = c.step;
        ball.x = c.from;
        ball.y = 100;
        ball.direction = c.direction;
        EXPECT_EQ(rally::scorerAt(ball), rally::Scorer::nobody);
        while (rally::scorerAt(ball) == rally::Scorer::nobody) rally::moveBall(ball);
        EXPECT_EQ(rally::scorerAt(ball), c.scorer) << "step " << c.step << " from " << c.from;
        EXPECT_EQ(ball.x, c.column) << "step " << c.step << " from " << c.from;
    }
}

// The limit itself is kept: 32000 stays and 32001 goes back to 300.
TEST(BounceTone, StartsAgainOnlyAbove32000) {
    const std::pair<int, int> cases[] = {{300, 300}, {32000, 32000}, {32001, 300}, {40000, 300}};
    for (const auto& [before, after] : cases) {
        int tone = before;
        rally::resetBounceToneIfTooHigh(tone);
        EXPECT_EQ(tone, after) << before;
    }
}

struct PacingCase {
    std::int32_t delayCount;
    float level;
    int direction;
    double count;
};

// From level 22 the count drops by 100 when the ball heads left, in directions 3 and 4. The result
// may go below zero, as 50 gives -50. It is compared as a double because the smallest 32-bit delay
// less 100 is -2147483748, which a 32-bit integer cannot hold.
TEST(Pacing, LeftwardFramesFromLevel22AreShorter) {
    const PacingCase cases[] = {
        {400, 22, 3, 300},  {400, 22, 4, 300},  {400, 24, 3, 300}, {400, 22, 1, 400},
        {400, 22, 2, 400},  {400, 21, 3, 400},  {400, 0, 4, 400},  {100, 22, 3, 0},
        {50, 22, 4, -50},   {std::numeric_limits<std::int32_t>::min(), 23, 3, -2147483748.0},
    };
    for (const PacingCase& c : cases)
        EXPECT_EQ(rally::onePlayerPacingCount(c.delayCount, c.level, c.direction), c.count)
            << c.delayCount << " at level " << c.level << ", direction " << c.direction;
}

class BounceBallTest : public MatchTest {};

// The ball stands on the right hit column and the bottom turn row at once, and the right paddle's
// top at 150 puts row 195 on its face. Each bounce raises the tone by one before sounding it, so a
// start at 300 plays 301 and 302 and leaves 302 in the caller's variable.
TEST_F(BounceBallTest, TwoBouncesInOneFramePlayTwoRisingTones) {
    Ball ball;
    ball.x = 304;
    ball.y = 195;
    ball.direction = 1;
    int tone = 300;
    rally::bounceBall(game, ball, 304, 60, 150, tone, false);
    EXPECT_EQ(ball.direction, 4);
    EXPECT_EQ(tone, 302);
    EXPECT_EQ(toneFrequencies(backend), risingTones(301, 302));
}

TEST_F(BounceBallTest, OnlyTheOnePlayerMatchRedrawsTheWallHit) {
    struct Case {
        int y, direction;
        bool redraw;
        int wallRow;
        int expectedColour;
    };
    for (const Case c : {Case{195, 1, true, 199, 15}, Case{15, 2, true, 9, 15}, Case{195, 1, false, 199, kBackground},
                         Case{15, 2, false, 9, kBackground}}) {
        // The playing area is drawn without its walls, so a wall row in colour 15 can only come
        // from the bounce. It also wipes what the previous case drew.
        rally::drawPlayingArea(game);
        Ball ball;
        ball.x = 100;
        ball.y = c.y;
        ball.direction = c.direction;
        int tone = 300;
        rally::bounceBall(game, ball, 304, 60, 60, tone, c.redraw);
        EXPECT_TRUE(areaIs(screen(), 0, c.wallRow, 319, c.wallRow, c.expectedColour)) << "row " << c.wallRow;
        const int otherWall = c.wallRow == 9 ? 199 : 9;
        EXPECT_TRUE(areaIs(screen(), 0, otherWall, 319, otherWall, kBackground));
    }
}

TEST_F(BounceBallTest, BallIsAYellowDiscErasedInTheBackground) {
    rally::drawCourt(game);
    Ball ball;
    ball.x = 100;
    ball.y = 100;
    rally::drawBall(game, ball);
    const auto disc = extentOf(screen(), kBallColour);
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->left, 95);
    EXPECT_EQ(disc->right, 105);
    EXPECT_EQ((disc->top + disc->bottom) / 2, 100);
    EXPECT_LT(disc->bottom - disc->top, 10);  // squashed by the aspect
    EXPECT_TRUE(areaIs(screen(), 97, 98, 103, 102, kBallColour));
    // The drawn disc is centred on (100, 100), so the previous place is set to that point for the
    // erase to cover it.
    ball.previousX = ball.x;
    ball.previousY = ball.y;
    rally::eraseBall(game, ball);
    EXPECT_FALSE(extentOf(screen(), kBallColour));
    EXPECT_TRUE(areaIs(screen(), 90, 90, 110, 110, kBackground));
}

}  // namespace
