// Placeholder bodies until the shell is written.
#include "rally/screens/screens.h"
#include "rally/shell/shell.h"

namespace rally {
void runRally(Game& game) { creditsScreen(game); }
void enterPlayer(Game&) {}
void runMainMenu(Game& game) { creditsScreen(game); }
}  // namespace rally
