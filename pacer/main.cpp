// pacer: the delay set-up tool. Picks the backend: headless when HEADLESS_SCRIPT
// is set, the terminal when standard input and output are terminals, else plain
// lines.
#include <unistd.h>

#include <cstdio>

#include "pacer/pacer.h"
#include "platform/headless/headless.h"
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"

int main() {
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
    }
}
