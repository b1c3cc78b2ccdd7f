// The presentation screens: they show, play and wait.
#pragma once

#include "rally/shell/session.h"

namespace rally {

void startupIntro(Game& game);
void titleWipe(Game& game);
void championScreen(Game& game);
[[noreturn]] void creditsScreen(Game& game);
void helpPages(Game& game);

}  // namespace rally
