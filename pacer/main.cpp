// pacer: the delay set-up tool. Picks the backend: headless when HEADLESS_SCRIPT
// is set, the terminal when standard input and output are terminals, else plain
// lines.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <new>

#include "pacer/pacer.h"
#include "platform/command_line.h"
#include "platform/headless/headless.h"
#include "platform/terminal/terminal.h"

namespace {

constexpr platform::ProgramInfo kInfo{
    "pacer",
    "Asks for a delay count (100 to 32000) and stores it in delay.txt in the current directory.",
    "Type the number and press Enter; 0 or Enter alone keeps the old delay.\n"
    "Ctrl+C ends without changing the file.\n"
    "\n"
    "Files:\n"
    "  delay.txt        the delay count that rally reads at start\n"
    "The file is in the current folder; started from the desktop menu, that is\n"
    "~/.local/share/vantropong (or $XDG_DATA_HOME/vantropong).\n"
    "Environment:\n"
    "  HEADLESS_SCRIPT  run headless on a key script (also HEADLESS_OUT, HEADLESS_CLOCK)\n"};

int run(int argc, char** argv) {
    if (auto status = platform::handleCommandLine(argc, argv, kInfo)) return *status;
    std::unique_ptr<platform::Backend> backend;
    try {
        backend = platform::makeHeadlessBackendFromEnvironment();
        if (!backend) {
            backend = isatty(0) && isatty(1) ? platform::makeTerminalBackend()
                                             : platform::makePlainLinesBackend();
        }
    } catch (const platform::BackendUnavailable& e) {
        std::fprintf(stderr, "pacer: %s\n", e.what());
        return 1;
    }
    platform::Platform io(*backend, "PACER");
    try {
        pacer::runPacer(io);
    } catch (const platform::ProgramEnd& end) {
        backend->finish(end.status);
        return end.status;
    } catch (const std::bad_alloc&) {
        backend->finish(1);
        throw;
    } catch (const std::exception& e) {
        // Not a platform failure (those get the error report): the terminal is
        // put back before the cause is shown.
        backend->finish(1);
        std::fprintf(stderr, "pacer: %s\n", e.what());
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
        std::fputs("pacer: out of memory\n", stderr);
        return 1;
    }
}
