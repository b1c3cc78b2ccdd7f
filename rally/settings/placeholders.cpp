// Placeholder bodies until the settings screens are written.
#include "rally/settings/settings.h"

namespace rally {
void optionsMenu(Game&) {}
void delayScreen(Game&) {}
void passwordEntry(Game&) {}
}  // namespace rally
