// rally: the game. Picks the backend (headless when HEADLESS_SCRIPT is set, else
// the window) and runs the game until it ends.
#include <cstdio>
#include <exception>
#include <new>

#include "platform/command_line.h"
#include "platform/headless/headless.h"
#include "platform/window/window.h"
#include "rally/shell/shell.h"

namespace {

constexpr platform::ProgramInfo kInfo{
    "rally",
    "A table-tennis game: climb the ladder of computer opponents, or play a friend.",
    "Main menu: Up and Down (or , and .) move, Enter or Space selects, Escape leaves.\n"
    "One player: Up and Down move your paddle, P pauses, Escape leaves the match.\n"
    "Two players: the second player uses Keypad 8 and Keypad 2 with NumLock on.\n"
    "\n"
    "Files:\n"
    "  delay.txt        the delay count read at start (set it with pacer); 400 without it\n"
    "Files are read and screenshots saved in the current folder; started from the\n"
    "desktop menu, that is ~/.local/share/vantropong (or $XDG_DATA_HOME/vantropong).\n"
    "Environment:\n"
    "  HEADLESS_SCRIPT  run headless on a key script (also HEADLESS_OUT, HEADLESS_CLOCK)\n"};

int run(int argc, char** argv) {
    if (auto status = platform::handleCommandLine(argc, argv, kInfo)) return *status;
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
    } catch (const std::bad_alloc&) {
        backend->finish(1);
        throw;
    } catch (const std::exception& e) {
        // Not a platform failure (those get the error report or the trap): the
        // window is closed before the cause is shown.
        backend->finish(1);
        std::fprintf(stderr, "rally: %s\n", e.what());
        return 1;
    }
}

}  // namespace

// Running out of memory anywhere, the set-up included, ends with one line
// rather than an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("rally: out of memory\n", stderr);
        return 1;
    }
}
