// The shared rally mechanics: ball movement and drawing, the bounce rules as a
// table of turns, the bounce tone, the scoring columns, pacing and the court.
#include "rally/match/court.h"

#include <algorithm>
#include <array>

namespace rally {
namespace {

constexpr int kBallRadius = 5;
constexpr int kBallColour = 14;
constexpr int kTopWallRow = 9;
constexpr int kBottomWallRow = 199;
constexpr int kCentreColumn = 159;
constexpr int kRightEdge = 319;
// A wall turns the ball once its centre is this close to the wall's row.
constexpr int kBottomTurnRow = 195;
constexpr int kTopTurnRow = 15;
constexpr int kLeftScoringColumn = 310;   // reached: the left side scores
constexpr int kRightScoringColumn = 9;    // reached: the right side scores
constexpr int kFastLevel = 22;
constexpr double kFastLevelSaving = 100;

// One turn of the bounce rules: a ball moving `from` leaves moving `to`.
struct Turn {
    int from;
    int to;
};

// A wall test: the turn applies only while the ball is at or beyond the wall's
// turning row.
struct WallTurn {
    Wall wall;
    Turn turn;
};

// The right face sends the ball back left, the left face back right; the walls
// flip only the vertical part. The order of each list is the order of the tests.
constexpr std::array<Turn, 2> kRightFaceTurns{{{1, 3}, {2, 4}}};
constexpr std::array<Turn, 2> kLeftFaceTurns{{{3, 1}, {4, 2}}};
constexpr std::array<WallTurn, 4> kWallTurns{{
    {Wall::bottom, {1, 2}},
    {Wall::top, {2, 1}},
    {Wall::bottom, {3, 4}},
    {Wall::top, {4, 3}},
}};

bool coversRow(int paddleTop, int y) { return paddleTop <= y && y <= paddleTop + kPaddleSpan; }

bool atWall(Wall wall, int y) {
    return wall == Wall::bottom ? y >= kBottomTurnRow : y <= kTopTurnRow;
}

// Applies one turn to the outcome; true when it turned.
bool applyTurn(BounceOutcome& outcome, Turn turn) {
    if (outcome.direction != turn.from) return false;
    outcome.direction = turn.to;
    ++outcome.tones;
    return true;
}

template <std::size_t N>
void applyFace(BounceOutcome& outcome, const std::array<Turn, N>& turns) {
    for (Turn turn : turns) applyTurn(outcome, turn);
}

}  // namespace

int ballStepFor(float ballSpeed) {
    if (ballSpeed == 2) return 5;
    if (ballSpeed == 1) return 3;
    return 1;
}

int hitColumnFor(int step) {
    if (step == 5) return 305;
    if (step == 3) return 303;
    return 304;
}

void moveBall(Ball& ball) {
    ball.previousX = ball.x;
    ball.previousY = ball.y;
    ball.x += movesLeft(ball.direction) ? -ball.step : ball.step;
    ball.y += movesDown(ball.direction) ? ball.step : -ball.step;
}

void drawBall(Game& game, const Ball& ball) {
    game.io.drawCircle(ball.x, ball.y, kBallRadius, kBallColour);
    game.io.floodFill(ball.x, ball.y, kBallColour, kBallColour);
}

void eraseBall(Game& game, const Ball& ball) {
    const double background = game.session.backgroundColour;
    game.io.drawCircle(ball.previousX, ball.previousY, kBallRadius, background);
    game.io.floodFill(ball.previousX, ball.previousY, background, background);
}

BounceOutcome bounceRules(const Ball& ball, int hitColumn, int leftPaddleTop, int rightPaddleTop) {
    BounceOutcome outcome;
    outcome.direction = ball.direction;
    if (ball.x == hitColumn && coversRow(rightPaddleTop, ball.y)) applyFace(outcome, kRightFaceTurns);
    if (ball.x == kLeftFaceColumn && coversRow(leftPaddleTop, ball.y)) applyFace(outcome, kLeftFaceTurns);
    for (const WallTurn& test : kWallTurns) {
        if (atWall(test.wall, ball.y) && applyTurn(outcome, test.turn)) outcome.wall = test.wall;
    }
    return outcome;
}

void bounceBall(Game& game, Ball& ball, int hitColumn, int leftPaddleTop, int rightPaddleTop,
                int& bounceTone, bool redrawWalls) {
    const BounceOutcome outcome = bounceRules(ball, hitColumn, leftPaddleTop, rightPaddleTop);
    ball.direction = outcome.direction;
    for (int i = 0; i < outcome.tones; ++i) playBounceTone(game, bounceTone);
    if (!redrawWalls) return;
    if (outcome.wall == Wall::top) drawTopWall(game);
    if (outcome.wall == Wall::bottom) drawBottomWall(game);
}

void playBounceTone(Game& game, int& bounceTone) {
    ++bounceTone;
    game.io.playTone(bounceTone, 1);
}

void resetBounceToneIfTooHigh(int& bounceTone) {
    if (bounceTone > kHighestBounceTone) bounceTone = kFirstBounceTone;
}

Scorer scorerAt(const Ball& ball) {
    if (ball.x >= kLeftScoringColumn) return Scorer::left;
    if (ball.x <= kRightScoringColumn) return Scorer::right;
    return Scorer::nobody;
}

double onePlayerPacingCount(std::int32_t delayCount, float level, int direction) {
    if (level >= kFastLevel && movesLeft(direction)) return delayCount - kFastLevelSaving;
    return delayCount;
}

void drawPlayingArea(Game& game) {
    game.io.fillBox(0, kTopWallRow, kRightEdge, kBottomWallRow, game.session.backgroundColour);
}

void drawTopWall(Game& game) { game.io.drawLine(0, kTopWallRow, kRightEdge, kTopWallRow, kWallColour); }

void drawBottomWall(Game& game) {
    game.io.drawLine(0, kBottomWallRow, kRightEdge, kBottomWallRow, kWallColour);
}

void drawCentreLine(Game& game) {
    game.io.drawLine(kCentreColumn, kTopWallRow, kCentreColumn, kBottomWallRow, kWallColour);
}

void drawCourt(Game& game) {
    drawPlayingArea(game);
    drawTopWall(game);
    drawBottomWall(game);
}

void drawLeftPaddle(Game& game, int top, double colour) { game.io.fillBox(0, top, 10, top + kPaddleSpan, colour); }

void drawRightPaddle(Game& game, int top, double colour) {
    game.io.fillBox(kRightEdge, top, 309, top + kPaddleSpan, colour);
}

int clampPaddleTop(int top) { return std::clamp(top, kLowestPaddleTop, kHighestPaddleTop); }

}  // namespace rally
