// The computer paddle: its cycle per level and the rows a move fills.
#include <string>

#include "rally/match/computer_paddle.h"
#include "rally/match_support.h"

namespace {

using namespace match_test;

struct CycleCase {
    float level;
    std::string moves;  // one character per frame: X moves, . rests
};

TEST(ComputerPaddleCycle, MovesOnTheFramesItsLevelAllows) {
    const CycleCase cases[] = {
        {-1, std::string(30, '.')},
        {0, "X.X.X.X.X.X.X.X.X.X.X.X.X.X.X."},
        {1, "X..X..X..X..X..X..X..X..X..X.."},
        {24, "X.XXXXXXXXXXXX.X.XXXXXXXXXXXX."},
    };
    for (const CycleCase& c : cases) {
        int moveCycle = 0;
        std::string moves;
        for (int frame = 0; frame < 30; ++frame) moves += rally::advanceMoveCycle(moveCycle, c.level) ? 'X' : '.';
        EXPECT_EQ(moves, c.moves) << "level " << c.level;
    }
}

TEST(ComputerPaddleCycle, LengthsFollowTheLadder) {
    const std::pair<float, int> cases[] = {{0, 2},   {1, 3},   {2, 3},   {3, 4},   {5, 4},   {6, 5},
                                           {8, 5},   {9, 6},   {11, 6},  {12, 7},  {14, 7},  {15, 9},
                                           {16, 9},  {17, 10}, {18, 10}, {19, 11}, {20, 11}, {21, 13},
                                           {22, 13}, {23, 15}, {24, 15}};
    for (const auto& [level, length] : cases) EXPECT_EQ(rally::cycleLengthFor(level), length) << level;
    EXPECT_FALSE(rally::cycleLengthFor(-1));
}

class ComputerPaddleTest : public MatchTest {
protected:
    static constexpr int kOpponent = 40;
    ComputerPaddleTest() {
        session().opponentColour = kOpponent;
        rally::drawCourt(game);
    }
    void step(int top, int direction, int ballStep) {
        rally::drawRightPaddle(game, top, kOpponent);
        paddleTop = top;
        ball.direction = direction;
        ball.step = ballStep;
        rally::computerPaddleStep(game, ball, paddleTop, moveCycle);
    }
    rally::Ball ball;
    int paddleTop = 0;
    int moveCycle = 0;  // the next frame of level 0 moves
};

TEST_F(ComputerPaddleTest, UpwardMoveDrawsBeyondTheLimitThenClamps) {
    step(12, 2, 5);
    EXPECT_EQ(paddleTop, 10);
    EXPECT_TRUE(areaIs(screen(), 309, 7, 319, 57, kOpponent));
    EXPECT_TRUE(areaIs(screen(), 309, 58, 319, 62, kBackground));
    EXPECT_TRUE(areaIs(screen(), 308, 10, 308, 62, kBackground));
}

TEST_F(ComputerPaddleTest, DownwardMoveFillsOnlyTheRowsLeft) {
    step(80, 1, 3);
    EXPECT_EQ(paddleTop, 83);
    EXPECT_TRUE(areaIs(screen(), 309, 80, 319, 82, kBackground));
    EXPECT_TRUE(areaIs(screen(), 309, 83, 319, 133, kOpponent));
    EXPECT_TRUE(areaIs(screen(), 309, 134, 319, 140, kBackground));
}

TEST_F(ComputerPaddleTest, DownwardMovePastTheBottomIsClampedAfterDrawing) {
    step(148, 3, 5);
    EXPECT_EQ(paddleTop, 150);
    EXPECT_TRUE(areaIs(screen(), 309, 148, 319, 152, kBackground));
    EXPECT_TRUE(areaIs(screen(), 309, 153, 319, 199, kOpponent));
}

TEST_F(ComputerPaddleTest, RestingFrameLeavesPaddleAndScreen) {
    moveCycle = 1;  // level 0 rests on the next frame
    step(80, 1, 1);
    EXPECT_EQ(moveCycle, 0);
    EXPECT_EQ(paddleTop, 80);
    EXPECT_TRUE(areaIs(screen(), 309, 80, 319, 130, kOpponent));
    EXPECT_TRUE(areaIs(screen(), 309, 131, 319, 131, kBackground));
}

TEST_F(ComputerPaddleTest, HiddenOpponentNeverMoves) {
    session().level = -1;
    step(60, 1, 5);
    for (int frame = 0; frame < 20; ++frame) {
        ball.direction = 1 + frame % 4;
        rally::computerPaddleStep(game, ball, paddleTop, moveCycle);
    }
    EXPECT_EQ(paddleTop, 60);
    EXPECT_TRUE(areaIs(screen(), 309, 60, 319, 110, kOpponent));
    EXPECT_TRUE(areaIs(screen(), 309, 55, 319, 59, kBackground));
    EXPECT_EQ(moveCycle, 0);
}

}  // namespace
