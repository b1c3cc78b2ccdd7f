// rally: the game. Picks the backend (headless when HEADLESS_SCRIPT is set, else
// the window) and runs the game until it ends.
#include <cstdio>

#include "platform/headless/headless.h"
#include "platform/window/window.h"
#include "rally/shell/shell.h"

int main() {
    std::unique_ptr<platform::Backend> backend;
    try {
        backend = platform::makeHeadlessBackendFromEnvironment();
        if (!backend) backend = platform::makeWindowBackend();
    } catch (const platform::BackendUnavailable& e) {
        std::fprintf(stderr, "rally: %s\n", e.what());
        return 1;
    }
    platform::Platform io(*backend, "RALLY");
    rally::Game game{{}, io};
    try {
        rally::runRally(game);
    } catch (const platform::ProgramEnd& end) {
        backend->finish(end.status);
        return end.status;
    }
}
