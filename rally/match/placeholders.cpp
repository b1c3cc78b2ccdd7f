// Placeholder bodies until the match screens are written.
#include "rally/match/match.h"

namespace rally {
void onePlayerMatch(Game&) {}
void twoPlayerMatch(Game&) {}
void demoMatch(Game&) {}
}  // namespace rally
