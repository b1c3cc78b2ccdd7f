// The two-player match: the first player on the left paddle with the arrow
// keys, a second player on the right with "8" and "2", to 10 points. No option
// but the background colour applies, and the result changes nothing. A key
// moves and redraws its paddle at once; a frame draws only the paddles and the
// ball's old and new disc.
#include <cmath>

#include "rally/match/match.h"
#include "rally/match/two_player.h"
#include "rally/shell/key_rules.h"

namespace rally {
namespace {

constexpr int kStep = 1;
// The second player's keys, whether at this keyboard or another computer's.
constexpr const char* kSecondUpKey = "8";
constexpr const char* kSecondDownKey = "2";
constexpr int kHitColumn = 304;
constexpr int kServeColumn = 159;
constexpr int kServeRow = 60;
constexpr int kPaddleStep = 5;
// Keys stop a paddle one row above the frame clamp's 150.
constexpr int kLowestKeyTop = 149;
constexpr int kScoreTitleColour = 52;
constexpr int kWinnerTextColour = 52;
constexpr int kLoserPaddleColour = 55;
constexpr int kRingColour = 14;

using PaddleDrawing = void (*)(Game&, int, double);

// Erases the paddle, moves it by `delta` within the keys' stops, draws it anew.
void movePaddle(Game& game, int& top, int delta, PaddleDrawing draw, double colour) {
    draw(game, top, game.session.backgroundColour);
    top += delta;
    if (top >= kLowestKeyTop) top = kLowestKeyTop;
    if (top <= kLowestPaddleTop) top = kLowestPaddleTop;
    draw(game, top, colour);
}

bool handleKey(Game& game, TwoPlayerRally& rally) {
    switch (twoPlayerKeyFor(game.io.pollKey())) {
        case TwoPlayerKey::leave:
            return false;
        case TwoPlayerKey::leftDown:
            movePaddle(game, rally.leftPaddleTop, kPaddleStep, drawLeftPaddle, kFirstPlayerColour);
            break;
        case TwoPlayerKey::leftUp:
            movePaddle(game, rally.leftPaddleTop, -kPaddleStep, drawLeftPaddle, kFirstPlayerColour);
            break;
        case TwoPlayerKey::rightUp:
            movePaddle(game, rally.rightPaddleTop, -kPaddleStep, drawRightPaddle, kSecondPlayerColour);
            break;
        case TwoPlayerKey::rightDown:
            movePaddle(game, rally.rightPaddleTop, kPaddleStep, drawRightPaddle, kSecondPlayerColour);
            break;
        case TwoPlayerKey::none:
            break;
    }
    return true;
}

// Yellow rings out from the middle of the right paddle, tones 201 to 400 Hz.
void drawRings(Game& game) {
    for (int r = 1; r <= 200; ++r) {
        game.io.drawCircle(319, 85, r, kRingColour);
        game.io.playTone(r + 200, 1);
    }
}

bool playPoint(Game& game, TwoPlayerRally& rally) {
    FrameEnd end = FrameEnd::playOn;
    while (end == FrameEnd::playOn) end = playTwoPlayerFrame(game, rally);
    return end != FrameEnd::leave;
}

}  // namespace

TwoPlayerKey twoPlayerKeyFor(const std::string& key) {
    using namespace platform::keys;
    static const KeyRules<TwoPlayerKey> rules(TwoPlayerKey::none, {
        {std::string(1, kEscape), TwoPlayerKey::leave},
        {extended(kScanDown), TwoPlayerKey::leftDown},
        {extended(kScanUp), TwoPlayerKey::leftUp},
        {kSecondUpKey, TwoPlayerKey::rightUp},
        {kSecondDownKey, TwoPlayerKey::rightDown},
    });
    return rules.actionFor(key);
}

void serveTwoPlayer(Game& game, TwoPlayerRally& rally) {
    platform::Platform& io = game.io;
    drawCourt(game);
    rally.bounceTone = kFirstBounceTone;
    io.locateCursor(1, 1);
    io.printString("Press any key", true);
    io.waitForKey();
    io.seedRandomFromClock();
    Ball& ball = rally.ball;
    ball.step = kStep;
    ball.direction = 1 + static_cast<int>(std::floor(4 * io.randomUnit()));
    ball.x = ball.previousX = kServeColumn;
    ball.y = ball.previousY = kServeRow;
    rally.leftPaddleTop = kServePaddleTop;
    rally.rightPaddleTop = kServePaddleTop;
}

void drawTwoPlayerScoreLine(Game& game, const TwoPlayerRally& rally) {
    platform::Platform& io = game.io;
    io.locateCursor(1, 1);
    io.setTextColour(kScoreTitleColour);
    io.printString("VantroSports");
    io.setTextColour(kFirstPlayerColour);
    io.printNumber(static_cast<std::int32_t>(rally.player1Points));
    io.printString(game.session.playerName);
    io.printString("-");
    io.setTextColour(kSecondPlayerColour);
    io.printString(rally.secondPlayerName);
    io.printNumber(static_cast<std::int32_t>(rally.player2Points), true);
}

FrameEnd playTwoPlayerFrame(Game& game, TwoPlayerRally& rally) {
    Ball& ball = rally.ball;
    resetBounceToneIfTooHigh(rally.bounceTone);
    rally.leftPaddleTop = clampPaddleTop(rally.leftPaddleTop);
    rally.rightPaddleTop = clampPaddleTop(rally.rightPaddleTop);
    bounceBall(game, ball, kHitColumn, rally.leftPaddleTop, rally.rightPaddleTop, rally.bounceTone, false);
    switch (scorerAt(ball)) {
        case Scorer::left:
            ++rally.player1Points;
            return FrameEnd::leftScored;
        case Scorer::right:
            ++rally.player2Points;
            return FrameEnd::rightScored;
        case Scorer::nobody:
            break;
    }
    drawLeftPaddle(game, rally.leftPaddleTop, kFirstPlayerColour);
    drawRightPaddle(game, rally.rightPaddleTop, kSecondPlayerColour);
    if (!handleKey(game, rally)) return FrameEnd::leave;
    // Drawn after the step, so the ball shows once at a hit or scoring column.
    moveBall(ball);
    eraseBall(game, ball);
    drawBall(game, ball);
    game.io.pacingLoop(game.session.delayCount);
    return FrameEnd::playOn;
}

namespace {

// Whether the match was played out (rather than left with Escape); a second
// player elsewhere has the paddle meanwhile.
bool playTwoPlayerPoints(Game& game, TwoPlayerRally& rally) {
    platform::RemoteInputOpen paddle(game.io, platform::RemoteInput::upDown, {kSecondUpKey, kSecondDownKey});
    for (;;) {
        serveTwoPlayer(game, rally);
        if (rally.player1Points >= kPointsToWin || rally.player2Points >= kPointsToWin) return true;
        drawTwoPlayerScoreLine(game, rally);
        if (!playPoint(game, rally)) return false;
    }
}

}  // namespace

void playTwoPlayerMatch(Game& game, TwoPlayerRally& rally) {
    if (!playTwoPlayerPoints(game, rally)) return;
    if (rally.player1Points >= kPointsToWin)
        showFirstPlayerWin(game);
    else
        showSecondPlayerWin(game, rally);
}

void showFirstPlayerWin(Game& game) {
    platform::Platform& io = game.io;
    // Over the court and whatever text row 1 still shows beyond the new text.
    io.locateCursor(1, 1);
    io.setTextColour(kWinnerTextColour);
    io.printString(game.session.playerName + " wins!", true);
    io.fillBox(309, kServePaddleTop, 319, kServePaddleTop + kPaddleSpan, kSecondPlayerColour);
    drawRings(game);
    io.waitForKey();
}

void showSecondPlayerWin(Game& game, const TwoPlayerRally& rally) {
    platform::Platform& io = game.io;
    io.clearScreen();
    // In the colour the last score line left, the second player's.
    io.printString(rally.secondPlayerName + " wins!", true);
    io.fillBox(0, kServePaddleTop, 9, kServePaddleTop + kPaddleSpan, kLoserPaddleColour);
    drawRings(game);
    io.waitForKey();
}

void twoPlayerMatch(Game& game) {
    platform::Platform& io = game.io;
    TwoPlayerRally rally;
    io.clearScreen();
    {
        platform::RemoteInputOpen typing(io, platform::RemoteInput::typing);
        rally.secondPlayerName = io.inputLine("Player 2, what is your name");
    }
    io.clearScreen();
    playTwoPlayerMatch(game, rally);
}

}  // namespace rally
