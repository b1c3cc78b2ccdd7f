// The three match screens.
#pragma once

#include "rally/shell/session.h"

namespace rally {

void onePlayerMatch(Game& game);
void twoPlayerMatch(Game& game);
void demoMatch(Game& game);

}  // namespace rally
