// The one-player match: the player on the left paddle against the ladder's
// current opponent on the right, to 10 points. A frame repaints only the
// paddles, the ball's old and new disc and the wall or centre line near the
// ball, so that its drawing costs next to nothing beside its pacing loop.
#include <array>
#include <cmath>

#include "rally/match/computer_paddle.h"
#include "rally/match/match.h"
#include "rally/match/one_player.h"
#include "rally/shell/key_rules.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

constexpr int kScoreTitleColour = 52;
constexpr int kWinnerTextColour = 52;
constexpr int kPromptColour = 15;
constexpr int kPromptRow = 100;
constexpr std::int16_t kCentred = 320;
// The ball is near enough to a wall or the centre line to have marked it.
constexpr int kNearTopWall = 30;
constexpr int kNearBottomWall = 180;
constexpr int kCentreZoneLeft = 145;
constexpr int kCentreZoneRight = 175;

struct ServeRule {
    float serveMode;
    int firstDirection;
    int directions;
};

// The options offer only these three; anything else serves as the first.
constexpr std::array<ServeRule, 3> kServeRules{{{0, 1, 2}, {1, 1, 4}, {2, 3, 2}}};

int wholePart(float value) { return static_cast<int>(std::floor(value)); }

void drawPaddles(Game& game, const OnePlayerRally& rally) {
    drawLeftPaddle(game, rally.leftPaddleTop, game.session.paddleColour);
    drawRightPaddle(game, rally.rightPaddleTop, game.session.opponentColour);
}

// Walls and centre line lose pixels to the ball's erasing; they are mended
// while the ball is near them.
void repairNearBall(Game& game, const Ball& ball) {
    if (ball.y <= kNearTopWall) drawTopWall(game);
    if (ball.y >= kNearBottomWall) drawBottomWall(game);
    if (kCentreZoneLeft <= ball.x && ball.x <= kCentreZoneRight) drawCentreLine(game);
}

// The moved paddle is shown only by the next frame's drawing, after its clamp.
bool handleKey(Game& game, OnePlayerRally& rally) {
    const PlayerKey action = playerKeyFor(game.io.pollKey());
    const int step = paddleStepFor(game.session.paddleSpeed);
    switch (action) {
        case PlayerKey::leave:
            return false;
        case PlayerKey::down:
            drawLeftPaddle(game, rally.leftPaddleTop, game.session.backgroundColour);
            rally.leftPaddleTop += step;
            break;
        case PlayerKey::up:
            drawLeftPaddle(game, rally.leftPaddleTop, game.session.backgroundColour);
            rally.leftPaddleTop -= step;
            break;
        case PlayerKey::pause:
            game.io.waitForKey();
            break;
        case PlayerKey::none:
            break;
    }
    return true;
}

// The burst's colour counter runs 1, 2, 0, 1, 2, 0, ...: red on 1, else yellow.
void drawWinningBurst(Game& game) {
    int counter = 0;
    for (int r = 1; r <= 150; ++r) {
        counter = (counter + 1) % 3;
        game.io.drawCircle(319, 85, r, counter == 1 ? 4 : 14);
        game.io.playTone(r + 100, 1);
    }
}

// Frames until a point ends; false when the player left with Escape.
bool playPoint(Game& game, OnePlayerRally& rally) {
    FrameEnd end = FrameEnd::playOn;
    while (end == FrameEnd::playOn) end = playOnePlayerFrame(game, rally);
    return end != FrameEnd::leave;
}

}  // namespace

OnePlayerRally startOnePlayerRally(const SessionState& session) {
    OnePlayerRally rally;
    rally.ball.step = ballStepFor(session.ballSpeed);
    rally.hitColumn = hitColumnFor(rally.ball.step);
    return rally;
}

int serveDirection(float serveMode, float r) {
    ServeRule rule = kServeRules[0];
    for (const ServeRule& candidate : kServeRules) {
        if (candidate.serveMode == serveMode) rule = candidate;
    }
    return rule.firstDirection + wholePart(static_cast<float>(rule.directions) * r);
}

int serveColumn(float ballSpeed) { return ballSpeed == 2 ? 160 : 159; }

int serveRow(int direction, float r) {
    const int spread = wholePart(50 * r);
    if (direction == 1) return 10 + spread;
    if (direction == 2) return 75 + spread;
    return 50 + spread;
}

PlayerKey playerKeyFor(const std::string& key) {
    using namespace platform::keys;
    static const KeyRules<PlayerKey> rules(PlayerKey::none, {
        {std::string(1, kEscape), PlayerKey::leave},
        {",", PlayerKey::down},
        {"<", PlayerKey::down},
        {extended(kScanDown), PlayerKey::down},
        {".", PlayerKey::up},
        {">", PlayerKey::up},
        {extended(kScanUp), PlayerKey::up},
        {"P", PlayerKey::pause},
        {"p", PlayerKey::pause},
    });
    return rules.actionFor(key);
}

int paddleStepFor(float paddleSpeed) {
    if (paddleSpeed == 2) return 1;
    if (paddleSpeed == 1) return 2;
    return 5;
}

void serveOnePlayer(Game& game, OnePlayerRally& rally) {
    rally.bounceTone = kFirstBounceTone;
    drawBitmapText(game, "Press any key", kCentred, kPromptRow, kPromptColour);
    game.io.waitForKey();
    game.io.seedRandomFromClock();
    Ball& ball = rally.ball;
    ball.direction = serveDirection(game.session.serveMode, game.io.randomUnit());
    ball.x = serveColumn(game.session.ballSpeed);
    ball.y = serveRow(ball.direction, game.io.randomUnit());
    ball.previousX = ball.x - 1;
    ball.previousY = ball.y - 1;
    rally.leftPaddleTop = kServePaddleTop;
    rally.rightPaddleTop = kServePaddleTop;
}

void drawOnePlayerScoreLine(Game& game, const OnePlayerRally& rally) {
    platform::Platform& io = game.io;
    const SessionState& session = game.session;
    io.locateCursor(1, 1);
    io.setTextColour(kScoreTitleColour);
    io.printString("VantroSports");
    io.setTextColour(session.paddleColour);
    io.locateCursor(1, 15);
    io.printNumber(static_cast<std::int32_t>(rally.playerPoints));
    io.printString(session.playerName);
    // Written after the player's name, so a long name runs under it.
    io.locateCursor(1, 27);
    io.setTextColour(session.opponentColour);
    io.printString(session.opponentName);
    io.printNumber(static_cast<std::int32_t>(rally.computerPoints), true);
}

FrameEnd playOnePlayerFrame(Game& game, OnePlayerRally& rally) {
    Ball& ball = rally.ball;
    resetBounceToneIfTooHigh(rally.bounceTone);
    rally.leftPaddleTop = clampPaddleTop(rally.leftPaddleTop);
    drawPaddles(game, rally);
    bounceBall(game, ball, rally.hitColumn, rally.leftPaddleTop, rally.rightPaddleTop, rally.bounceTone, true);
    repairNearBall(game, ball);
    switch (scorerAt(ball)) {
        case Scorer::left:
            ++rally.playerPoints;
            return FrameEnd::leftScored;
        case Scorer::right:
            ++rally.computerPoints;
            return FrameEnd::rightScored;
        case Scorer::nobody:
            break;
    }
    drawPaddles(game, rally);
    eraseBall(game, ball);
    drawBall(game, ball);
    if (!handleKey(game, rally)) return FrameEnd::leave;
    computerPaddleStep(game, ball, rally.rightPaddleTop, rally.moveCycle);
    moveBall(ball);
    game.io.pacingLoop(onePlayerPacingCount(game.session.delayCount, game.session.level, ball.direction));
    return FrameEnd::playOn;
}

void playOnePlayerMatch(Game& game, OnePlayerRally& rally) {
    for (;;) {
        serveOnePlayer(game, rally);
        if (rally.playerPoints >= kPointsToWin) return showWonMatch(game);
        if (rally.computerPoints >= kPointsToWin) return showLostMatch(game);
        game.io.clearScreen();
        drawOnePlayerScoreLine(game, rally);
        drawCourt(game);
        if (!playPoint(game, rally)) return;
    }
}

void showWonMatch(Game& game) {
    platform::Platform& io = game.io;
    game.session.level += 1;
    io.clearScreen();
    drawCourt(game);
    io.locateCursor(1, 1);
    io.setTextColour(kWinnerTextColour);
    io.printString(game.session.playerName + " wins!", true);
    drawRightPaddle(game, kServePaddleTop, game.session.opponentColour);
    drawWinningBurst(game);
    io.waitForKey();
}

void showLostMatch(Game& game) {
    platform::Platform& io = game.io;
    io.clearScreen();
    // In the colour the last score line left: the opponent's.
    io.printString(game.session.opponentName + " wins.", true);
    io.printString("Come on, you can do better than that!", true);
    io.waitForKey();
}

void onePlayerMatch(Game& game) {
    OnePlayerRally rally = startOnePlayerRally(game.session);
    playOnePlayerMatch(game, rally);
}

}  // namespace rally
