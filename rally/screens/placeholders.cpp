// Placeholder bodies until the presentation screens are written.
#include "rally/screens/screens.h"

namespace rally {
void startupIntro(Game&) {}
void titleWipe(Game&) {}
void championScreen(Game& game) { game.session.level = 0; }
void creditsScreen(Game& game) { game.io.waitForKey(); game.io.endProgram(); }
void helpPages(Game&) {}
}  // namespace rally
