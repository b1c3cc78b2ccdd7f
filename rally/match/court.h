// The court, the paddles and the ball that the one-player match, the two-player
// match and the demo share: the ball's state and movement, the bounce rules with
// their rising tone, the scoring columns and the per-frame pacing. Each screen
// calls these in its own frame order.
#pragma once

#include <cstdint>

#include "rally/shell/session.h"

namespace rally {

inline constexpr int kPointsToWin = 10;      // a match ends at 10 points
inline constexpr int kServePaddleTop = 60;  // both paddles at every serve
inline constexpr int kPaddleSpan = 50;      // a paddle covers top to top + 50
inline constexpr int kHighestPaddleTop = 150;
inline constexpr int kLowestPaddleTop = 10;
inline constexpr int kLeftFaceColumn = 15;  // the left paddle's hit column
inline constexpr int kFirstBounceTone = 300;
inline constexpr int kHighestBounceTone = 32000;
inline constexpr int kWallColour = 15;

// Direction codes: 1 right and down, 2 right and up, 3 left and down, 4 left
// and up. The ball always moves `step` pixels along both axes.
struct Ball {
    int x = 0;
    int y = 0;
    int previousX = 0;  // where the ball was before its last step; erased there
    int previousY = 0;
    int direction = 1;
    int step = 1;
};

inline bool movesDown(int direction) { return direction == 1 || direction == 3; }
inline bool movesLeft(int direction) { return direction == 3 || direction == 4; }

// 1, 3 or 5 pixels per frame for the ball speeds 0, 1 and 2.
int ballStepFor(float ballSpeed);
// The column where the right face is tested: 304, 303 or 305 for the steps 1, 3
// and 5, so that the ball, served on its step's grid, lands on it exactly.
int hitColumnFor(int step);

void moveBall(Ball& ball);
void drawBall(Game& game, const Ball& ball);
void eraseBall(Game& game, const Ball& ball);

// --- Bounces ----------------------------------------------------------------

enum class Wall { none, top, bottom };

// What one pass of the bounce rules does to a ball: its new direction, how many
// bounce tones to play (one per turn, in order), and the wall it turned at.
struct BounceOutcome {
    int direction = 1;
    int tones = 0;
    Wall wall = Wall::none;
};

// The bounce rules, pure: right face, left face, then the four wall tests, each
// test seeing the direction the earlier ones left. Both end rows of a paddle
// count as a hit.
BounceOutcome bounceRules(const Ball& ball, int hitColumn, int leftPaddleTop, int rightPaddleTop);

// Applies the rules to the ball, playing their tones; with `redrawWalls` a wall
// bounce also redraws the wall that was hit.
void bounceBall(Game& game, Ball& ball, int hitColumn, int leftPaddleTop, int rightPaddleTop,
                int& bounceTone, bool redrawWalls);

// One tick at one hertz above the last bounce.
void playBounceTone(Game& game, int& bounceTone);
// The check at the start of every frame: above 32000 the tone starts again at 300.
void resetBounceToneIfTooHigh(int& bounceTone);

// --- Scoring and pacing -------------------------------------------------------

enum class Scorer { nobody, left, right };
// Column 310 or beyond is the left side's point, 9 or below the right side's.
Scorer scorerAt(const Ball& ball);

// How a frame of a match ends: play goes on, a side has scored, or the player
// left with Escape.
enum class FrameEnd { playOn, leftScored, rightScored, leave };

// The pacing count of a one-player frame: the delay count, less 100 from level
// 22 up while the ball has just moved left. A double, so no delay count can
// overflow it.
double onePlayerPacingCount(std::int32_t delayCount, float level, int direction);

// --- Court and paddles ------------------------------------------------------

void drawPlayingArea(Game& game);
void drawTopWall(Game& game);
void drawBottomWall(Game& game);
void drawCentreLine(Game& game);
// The playing area with both walls on its first and last rows.
void drawCourt(Game& game);

void drawLeftPaddle(Game& game, int top, double colour);
void drawRightPaddle(Game& game, int top, double colour);

// The frame clamp both matches and the demo apply: tops kept within 10 to 150.
int clampPaddleTop(int top);

}  // namespace rally
