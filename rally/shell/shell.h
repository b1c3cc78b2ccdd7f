// Start-up, the player entry, the main menu loop, the opponent ladder and the
// large bitmap lettering.
#pragma once

#include <cstdint>
#include <string_view>

#include "rally/shell/session.h"

namespace rally {

// The whole program after the backend is set up: intro, defaults, failure trap,
// delay file, player entry and the main menu loop. Ends only by ProgramEnd.
[[noreturn]] void runRally(Game& game);

// The values start-up gives the session once the intro is over, before the
// delay file is read; the rest of the session is left as it is.
void setStartDefaults(SessionState& session);

void enterPlayer(Game& game);
[[noreturn]] void runMainMenu(Game& game);
void lookUpOpponent(Game& game);

// Large lettering: plots only the set font bits; x = 320 centres the text.
void drawBitmapText(Game& game, std::string_view text, std::int16_t x, std::int16_t y,
                    std::int16_t colour);

}  // namespace rally
