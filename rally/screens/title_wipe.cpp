// The title wipe: a red curtain down the screen, the title, a black curtain over
// everything and the title once more. Its pace comes from the delay count alone,
// which makes it the player's gauge for choosing a delay.
#include "rally/screens/screens.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

constexpr float kRedCurtain = 40;
constexpr float kBlackCurtain = 0;

// One row after another, each followed by a pause of delayCount / 4 iterations
// (computed afresh, so a count changed meanwhile would show at once).
void drawCurtain(Game& game, float colour) {
    for (int row = 0; row <= 199; ++row) {
        // x = 320 lies one pixel beyond the right edge and is clipped.
        game.io.drawLine(0, row, 320, row, colour);
        game.io.pacingLoop(static_cast<float>(game.session.delayCount) / 4.0f);
    }
    drawBitmapText(game, "Vantro Sports", 320, 108, 15);
}

}  // namespace

void titleWipe(Game& game) {
    drawCurtain(game, kRedCurtain);
    drawCurtain(game, kBlackCurtain);
}

}  // namespace rally
