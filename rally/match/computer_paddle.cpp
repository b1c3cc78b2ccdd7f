// The computer paddle's cycle table and its move.
#include "rally/match/computer_paddle.h"

#include <array>
#include <limits>

namespace rally {
namespace {

// Moves the right paddle on a share of the frames set by the level. Each step looks up the level's
// cycle length, advances the caller's frame counter, and on a moving frame shifts the paddle by
// the ball's step, clears the rows it left and redraws it.
struct CycleRow {
    float lowestLevel;
    float highestLevel;
    int cycleLength;
};

// Longer cycles rest on the same two frames (values 2 and 0), so the paddle
// moves on a larger share of them.
constexpr std::array<CycleRow, 11> kCycles{{
    {0, 0, 2},
    {1, 2, 3},
    {3, 5, 4},
    {6, 8, 5},
    {9, 11, 6},
    {12, 14, 7},
    {15, 16, 9},
    {17, 18, 10},
    {19, 20, 11},
    {21, 22, 13},
    {23, std::numeric_limits<float>::infinity(), 15},
}};

constexpr int kLeftColumn = 309;
constexpr int kRightColumn = 319;

}  // namespace

std::optional<int> cycleLengthFor(float level) {
    for (const CycleRow& row : kCycles) {
        if (row.lowestLevel <= level && level <= row.highestLevel) return row.cycleLength;
    }
    return std::nullopt;
}

bool advanceMoveCycle(int& moveCycle, float level) {
    if (const auto length = cycleLengthFor(level)) {
        ++moveCycle;
        if (moveCycle >= *length) moveCycle = 0;
    }
    // Length 5 counts 1, 2, 3, 4, 0 and moves on three frames of five; length 3 moves on one of
    // three.
    return moveCycle == 1 || moveCycle >= 3;
}

void computerPaddleStep(Game& game, const Ball& ball, int& rightPaddleTop, int& moveCycle) {
    if (!advanceMoveCycle(moveCycle, game.session.level)) return;
    const int old = rightPaddleTop;
    const int s = ball.step;
    const double background = game.session.backgroundColour;
    if (movesDown(ball.direction)) {
        rightPaddleTop = old + s;
        game.io.fillBox(kLeftColumn, old, kRightColumn, old + s - 1, background);
    } else {
        rightPaddleTop = old - s;
        // With old 60 and step 3 the paddle goes from rows 60 to 110 to rows 57 to 107, so rows
        // 108 to 110 are cleared.
        game.io.fillBox(kLeftColumn, old + kPaddleSpan + 1 - s, kRightColumn, old + kPaddleSpan, background);
    }
    drawRightPaddle(game, rightPaddleTop, game.session.opponentColour);
    rightPaddleTop = clampPaddleTop(rightPaddleTop);
}

}  // namespace rally
