// The options menu with its pickers and delay screen, and the password entry.
#pragma once

#include "rally/shell/session.h"

namespace rally {

void optionsMenu(Game& game);
void delayScreen(Game& game);
void passwordEntry(Game& game);

}  // namespace rally
