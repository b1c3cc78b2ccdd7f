// The start-up intro: two fans cycling through the palette's colour blocks, a
// yellow ball rolling down the diagonal, and the product name appearing letter by
// letter in its trail, each with a tone. It is paced by its tones alone, reads no
// keys and uses no session state.
#include <array>
#include <string>

#include "rally/screens/screens.h"

namespace rally {
namespace {

struct IntroLetter {
    int step;  // the ball step after which it appears; row = column = step / 8 - 1
    int colour;
    char character;
    int toneHz;
};

constexpr std::array<IntroLetter, 13> kLetters{{
    {16, 31, 'V', 400},
    {24, 40, 'A', 395},
    {32, 32, 'N', 390},
    {40, 31, 'T', 385},
    {48, 40, 'R', 380},
    {56, 32, 'O', 375},
    {64, 31, 'p', 370},
    {72, 32, 'o', 365},
    {80, 40, 'n', 360},
    {88, 31, 'g', 355},
    {104, 31, '3', 200},
    {112, 31, '.', 205},
    {120, 31, '2', 210},
}};

constexpr int kBallSteps = 194;
constexpr int kBallRadius = 5;
constexpr int kBallColour = 14;

// Line n of both fans has colour 32 + (n mod 72).
void drawFans(platform::Platform& io) {
    float colour = 31;
    auto step = [&colour] {
        colour += 1;
        if (colour >= 104) colour = 32;
    };
    for (int v = 0; v <= 199; ++v) {
        step();
        io.drawLine(0, 0, 319, v, colour);
    }
    for (int w = 0; w <= 199; ++w) {
        step();
        io.drawLine(319, 199, 0, w, colour);
    }
}

void drawBall(platform::Platform& io, int centre, int colour) {
    io.drawCircle(centre, centre, kBallRadius, colour);
    io.floodFill(centre, centre, colour, colour);
}

const IntroLetter* letterAtStep(int step) {
    for (const IntroLetter& letter : kLetters) {
        if (letter.step == step) return &letter;
    }
    return nullptr;
}

// Written just behind the ball, in its black trail.
void showLetter(platform::Platform& io, const IntroLetter& letter) {
    int cell = letter.step / 8 - 1;
    io.locateCursor(cell, cell);
    io.setTextColour(letter.colour);
    io.printString(std::string(1, letter.character), true);
    io.playTone(letter.toneHz, 1);
}

void rollBall(platform::Platform& io) {
    for (int step = 1; step <= kBallSteps; ++step) {
        drawBall(io, step - 1, 0);
        drawBall(io, step, kBallColour);
        // The silent tick is what paces the ball, the same on every machine.
        io.playTone(0, 1);
        if (const IntroLetter* letter = letterAtStep(step)) showLetter(io, *letter);
    }
}

}  // namespace

void startupIntro(Game& game) {
    game.io.clearScreen();
    game.io.setGraphicsScreen();
    drawFans(game.io);
    rollBall(game.io);
}

}  // namespace rally
