// The credits: two mirrored fans of yellow stripes, the credits in large letters,
// one key, and the end of the program.
#include <array>
#include <string_view>

#include "rally/screens/screens.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

struct CreditLine {
    std::int16_t y;
    std::string_view text;
    std::int16_t colour;
};

constexpr std::array<CreditLine, 7> kCredits{{
    {24, "VantroPong 3.2", 0},
    {34, "(C) Vantro Software", 0},
    {64, "Special thanks to:", 0},
    {80, "Orwen Taskil", 0},
    {120, "Programming/Graphics:", 32},
    {128, "done by Velmond Toras", 32},
    {136, "for Vantro Software", 32},
}};

// The stripe colour after the phase has moved on: 14 only for the first pair,
// then 44, 67, 68, 68 over and over (phase 5 folds back to 1 and keeps 68).
float stripeColour(float& phase, float colour) {
    phase += 1;
    if (phase == 1) colour = 14;
    if (phase == 2) colour = 44;
    if (phase == 3) colour = 67;
    if (phase == 4) colour = 68;
    if (phase == 5) phase = 1;
    return colour;
}

void drawStripeFans(platform::Platform& io) {
    float phase = 0;
    float colour = 0;
    for (int x = 0; x <= 319; ++x) {
        colour = stripeColour(phase, colour);
        io.drawLine(0, 199, x, 0, colour);
        io.drawLine(319, 199, 319 - x, 0, colour);
    }
}

}  // namespace

void creditsScreen(Game& game) {
    game.io.clearScreen();
    game.io.setGraphicsScreen();
    drawStripeFans(game.io);
    for (const CreditLine& line : kCredits) drawBitmapText(game, line.text, 320, line.y, line.colour);
    game.io.waitForKey();
    game.io.endProgram();
}

}  // namespace rally
