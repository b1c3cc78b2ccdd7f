// The computer paddle: its cycle per level and the rows a move fills.
#include <ostream>
#include <string>
#include <vector>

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

// A moving frame draws the paddle at its new place first and clamps the top to
// the court's limits (10 to 150) only afterwards.
struct MoveCase {
    const char* name;
    int top, direction, ballStep;
    int topAfter;
    struct Area {
        int x1, y1, x2, y2;
        bool paddle;  // the opponent's colour, else the background
    };
    std::vector<Area> areas;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class ComputerPaddleMove : public ComputerPaddleTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(ComputerPaddleMove, FillsTheRowsOfTheNewPlaceAndClampsAfterwards) {
    const MoveCase& c = GetParam();
    step(c.top, c.direction, c.ballStep);
    EXPECT_EQ(paddleTop, c.topAfter);
    for (const auto& area : c.areas)
        EXPECT_TRUE(areaIs(screen(), area.x1, area.y1, area.x2, area.y2, area.paddle ? kOpponent : kBackground))
            << "(" << area.x1 << ", " << area.y1 << ") to (" << area.x2 << ", " << area.y2 << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ComputerPaddleMove,
    testing::Values(
        // Drawn from row 7, above the limit, then clamped to 10.
        MoveCase{"UpwardBeyondTheLimit", 12, 2, 5, 10,
                 {{309, 7, 319, 57, true}, {309, 58, 319, 62, false}, {308, 10, 308, 62, false}}},
        // Only the rows the paddle moved over change.
        MoveCase{"DownwardFillsOnlyTheRowsLeft", 80, 1, 3, 83,
                 {{309, 80, 319, 82, false}, {309, 83, 319, 133, true}, {309, 134, 319, 140, false}}},
        // Drawn down to the bottom of the screen, then clamped to 150.
        MoveCase{"DownwardPastTheBottom", 148, 3, 5, 150, {{309, 148, 319, 152, false}, {309, 153, 319, 199, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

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
