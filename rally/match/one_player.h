// The pieces of the one-player match: the serve rules, the state of a match in
// progress, one frame of play, the score line and the two end screens.
// onePlayerMatch (match.h) puts them together; the tests drive them one by one.
#pragma once

#include <string>

#include "rally/match/court.h"

namespace rally {

// Everything the match keeps for itself; all 0 when it starts. The ball's step
// and the hit column come from the ball speed at the start.
struct OnePlayerRally {
    Ball ball;
    int hitColumn = 304;
    int leftPaddleTop = 0;   // the player's
    int rightPaddleTop = 0;  // the computer's
    int bounceTone = 0;
    int moveCycle = 0;       // runs on from point to point
    int playerPoints = 0;
    int computerPoints = 0;
};

OnePlayerRally startOnePlayerRally(const SessionState& session);

// --- Serve rules, pure (r is a draw of randomUnit) ----------------------------

// "You Serve" sends the ball to the computer (1 or 2), "Random Serve" any way,
// "Computer Serves" to the player (3 or 4).
int serveDirection(float serveMode, float r);
// 159 for the slow and medium ball, 160 for the fast one: on the step's grid.
int serveColumn(float ballSpeed);
// Downward serves start high, upward ones low, leftward ones in the middle.
int serveRow(int direction, float r);

// --- Keys -----------------------------------------------------------------------

enum class PlayerKey { none, down, up, pause, leave };
PlayerKey playerKeyFor(const std::string& key);
// 5, 2 or 1 pixels per key for the paddle speeds 0, 1 and 2.
int paddleStepFor(float paddleSpeed);

// --- The match ---------------------------------------------------------------

// The prompt, the key, and the new ball and paddles.
void serveOnePlayer(Game& game, OnePlayerRally& rally);
void drawOnePlayerScoreLine(Game& game, const OnePlayerRally& rally);

// One frame in the match's order; a point scored is already counted (the left
// side is the player's).
FrameEnd playOnePlayerFrame(Game& game, OnePlayerRally& rally);

// Serves and plays from the given state until the match is over or left.
void playOnePlayerMatch(Game& game, OnePlayerRally& rally);

// Level one up, the court, the winner's line and the burst; then a key.
void showWonMatch(Game& game);
// The opponent's two lines on a cleared screen; then a key.
void showLostMatch(Game& game);

}  // namespace rally
