// champion_shot: the champion screen for the documentation. No key script gets
// there (it takes a climb of the whole ladder), so this runs the screen itself,
// through the game's own code, on the headless backend: HEADLESS_SCRIPT says
// when to take the shot and HEADLESS_OUT where it goes. The player is called
// "Ada" and the text colour is the one a won match leaves.
#include <cstdio>

#include "platform/headless/headless.h"
#include "rally/program_info.h"
#include "rally/screens/screens.h"

namespace {
constexpr int kWonMatchTextColour = 52;
}

int main() {
    auto backend = platform::makeHeadlessBackendFromEnvironment(rally::kProgramInfo);
    if (!backend) {
        std::fprintf(stderr, "champion_shot: set HEADLESS_SCRIPT to a key script with a shot\n");
        return 2;
    }
    platform::Platform io(*backend, "RALLY");
    rally::Game game{{}, io};
    game.session.playerName = "Ada";
    game.session.level = 25;
    int status = 0;
    try {
        io.setGraphicsScreen();
        io.setTextColour(kWonMatchTextColour);
        rally::championScreen(game);
    } catch (const platform::ProgramEnd& end) {
        status = end.status;
    }
    backend->finish(status);
    return status;
}
