// The computer's paddle in the one-player match: on the frames its level's
// cycle allows, it moves with the ball's vertical direction by the ball's step.
// The cycle is the only difference between the ladder's opponents, apart from
// the faster pacing from level 22 up.
#pragma once

#include <optional>

#include "rally/match/court.h"

namespace rally {

// Frames per cycle for a level; none for the hidden opponent at level -1,
// whose paddle never moves.
std::optional<int> cycleLengthFor(float level);

// Advances the cycle by one frame (it stays put without a cycle length) and
// tells whether the paddle moves on this frame: on the values 1 and 3 or more.
bool advanceMoveCycle(int& moveCycle, float level);

// One frame's turn of the computer: maybe a move, filling only the rows the
// paddle leaves, drawing it whole at its new top, and clamping the top after
// the drawing (so for one frame it may show beyond the limits).
void computerPaddleStep(Game& game, const Ball& ball, int& rightPaddleTop, int& moveCycle);

}  // namespace rally
