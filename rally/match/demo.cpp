// The demo: two computer paddles keep a rally going on a table-tennis table
// until any key. Both paddles follow the ball's vertical direction pixel for
// pixel, so the ball meets a paddle at every crossing and nobody ever scores.
// The table has fixed colours and is redrawn whole every frame, which also
// removes the last frame's paddles and ball.
#include <array>
#include <cmath>

#include "rally/match/court.h"
#include "rally/match/match.h"

namespace rally {
namespace {

constexpr int kHitColumn = 304;
constexpr int kServeColumn = 159;
constexpr int kServeRow = 95;
constexpr int kTitleColour = 52;
constexpr int kLineColour = 15;
constexpr int kTableColour = 120;
constexpr int kNetColour = 250;
constexpr int kLeftPaddleColour = 54;
constexpr int kRightPaddleColour = 40;
constexpr int kLetteringColour = 53;

// A single-pixel line of the lettering, relative to its letter's top-left
// corner; a point is a line from a pixel to itself.
struct Stroke {
    int x1, y1, x2, y2;
};

struct Letter {
    int left;  // column of the letter's 3 x 5 cell
    std::array<Stroke, 5> strokes;
    int strokeCount;
};

// V A N T R O in 3 x 5 cells at rows 10 to 14, one blank column between letters.
constexpr int kLetteringTop = 10;
constexpr std::array<Letter, 6> kLettering{{
    {10, {{{0, 0, 0, 3}, {2, 0, 2, 3}, {1, 4, 1, 4}}}, 3},
    {14, {{{1, 0, 1, 0}, {0, 1, 0, 4}, {2, 1, 2, 4}, {1, 2, 1, 2}}}, 4},
    {18, {{{0, 0, 0, 4}, {1, 0, 1, 0}, {2, 1, 2, 4}}}, 3},
    {22, {{{0, 0, 2, 0}, {1, 1, 1, 4}}}, 2},
    {26, {{{0, 0, 0, 4}, {1, 0, 1, 0}, {2, 1, 2, 1}, {1, 2, 1, 2}, {2, 3, 2, 4}}}, 5},
    {30, {{{1, 0, 1, 0}, {0, 1, 0, 3}, {2, 1, 2, 3}, {1, 4, 1, 4}}}, 4},
}};

void drawLettering(Game& game) {
    for (const Letter& letter : kLettering) {
        for (int i = 0; i < letter.strokeCount; ++i) {
            const Stroke& s = letter.strokes[static_cast<std::size_t>(i)];
            game.io.drawLine(letter.left + s.x1, kLetteringTop + s.y1, letter.left + s.x2, kLetteringTop + s.y2,
                             kLetteringColour);
        }
    }
}

// The two halves leave column 159 open for the net.
void drawTable(Game& game) {
    platform::Platform& io = game.io;
    io.drawBox(0, 9, 319, 199, kLineColour);
    io.fillBox(1, 10, 158, 198, kTableColour);
    io.fillBox(160, 10, 318, 198, kTableColour);
    io.drawLine(0, 96, 319, 96, kLineColour);
    io.drawLine(159, 10, 159, 198, kNetColour);
    drawLettering(game);
}

struct DemoRally {
    Ball ball;
    int leftPaddleTop = kServePaddleTop;
    int rightPaddleTop = kServePaddleTop;
    int bounceTone = kFirstBounceTone;  // set once: it rises through the whole demo
};

void followBall(DemoRally& rally) {
    const int move = movesDown(rally.ball.direction) ? 1 : -1;
    rally.leftPaddleTop = clampPaddleTop(rally.leftPaddleTop + move);
    rally.rightPaddleTop = clampPaddleTop(rally.rightPaddleTop + move);
}

// False once a key has come; the key is used up.
bool playFrame(Game& game, DemoRally& rally) {
    if (!game.io.pollKey().empty()) return false;
    resetBounceToneIfTooHigh(rally.bounceTone);
    drawTable(game);
    rally.leftPaddleTop = clampPaddleTop(rally.leftPaddleTop);
    bounceBall(game, rally.ball, kHitColumn, rally.leftPaddleTop, rally.rightPaddleTop, rally.bounceTone, false);
    drawLeftPaddle(game, rally.leftPaddleTop, kLeftPaddleColour);
    drawRightPaddle(game, rally.rightPaddleTop, kRightPaddleColour);
    drawBall(game, rally.ball);
    followBall(rally);
    moveBall(rally.ball);
    game.io.pacingLoop(game.session.delayCount);
    return true;
}

}  // namespace

void demoMatch(Game& game) {
    platform::Platform& io = game.io;
    DemoRally rally;
    io.seedRandomFromClock();
    rally.ball.direction = 1 + static_cast<int>(std::floor(2 * io.randomUnit()));
    rally.ball.x = rally.ball.previousX = kServeColumn;
    rally.ball.y = rally.ball.previousY = kServeRow;
    io.clearScreen();
    io.locateCursor(1, 1);
    io.setTextColour(kTitleColour);
    io.printString("VantroSports Pong Demo", true);
    while (playFrame(game, rally)) {
    }
}

}  // namespace rally
