// The pieces of the two-player match: its state, the serve, one frame of play,
// the score line and the two end screens. twoPlayerMatch (match.h) puts them
// together; the tests drive them one by one.
#pragma once

#include <string>

#include "rally/match/court.h"

namespace rally {

inline constexpr int kFirstPlayerColour = 54;
inline constexpr int kSecondPlayerColour = 40;

// Everything the match keeps for itself; 0 or empty when it starts. The ball's
// step is always 1.
struct TwoPlayerRally {
    std::string secondPlayerName;
    Ball ball;
    int leftPaddleTop = 0;   // the first player's
    int rightPaddleTop = 0;  // the second player's
    int bounceTone = 0;
    int player1Points = 0;
    int player2Points = 0;
};

enum class TwoPlayerKey { none, leftDown, leftUp, rightUp, rightDown, leave };
TwoPlayerKey twoPlayerKeyFor(const std::string& key);

// The court over everything but text row 1, the prompt, the key, the new ball.
void serveTwoPlayer(Game& game, TwoPlayerRally& rally);
void drawTwoPlayerScoreLine(Game& game, const TwoPlayerRally& rally);
// One frame in the match's order; a point scored is already counted.
FrameEnd playTwoPlayerFrame(Game& game, TwoPlayerRally& rally);
// Serves and plays from the given state until the match is over or left.
void playTwoPlayerMatch(Game& game, TwoPlayerRally& rally);

void showFirstPlayerWin(Game& game);
void showSecondPlayerWin(Game& game, const TwoPlayerRally& rally);

}  // namespace rally
