// The ladder lookup: turns the current level into the opponent's name, password
// and paddle colour.
#include <cmath>

#include "rally/shell/ladder.h"
#include "rally/shell/shell.h"

namespace rally {
namespace {

// The final opponent's colour: a fresh whole number from 32 to 103.
float randomFinalColour(platform::Platform& io) {
    // Computed in double so that a unit just below 1 can never round up to 104.
    return static_cast<float>(std::floor(static_cast<double>(io.randomUnit()) * 72.0) + 32.0);
}

float colourOf(const LadderRow& row, Game& game) {
    switch (row.colourRule) {
        case ColourRule::background: return game.session.backgroundColour;
        case ColourRule::random: return randomFinalColour(game.io);
        case ColourRule::fixed: break;
    }
    return row.colour;
}

}  // namespace

void lookUpOpponent(Game& game) {
    // Every row is tested, by exact equality: a level with no row (25 after the
    // final win) leaves the three fields as they were.
    for (const LadderRow& row : kLadder) {
        if (game.session.level != row.level) continue;
        game.session.opponentName = row.name;
        game.session.opponentPassword = row.password;
        game.session.opponentColour = colourOf(row, game);
    }
}

}  // namespace rally
