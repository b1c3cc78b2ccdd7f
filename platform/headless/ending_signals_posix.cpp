// The ending signals of a headless run on POSIX systems (see ending_signals.h).
#include "platform/headless/ending_signals.h"

#include <csignal>

#include "platform/output/replace_file.h"

namespace platform::headless {

namespace {

// Only what is async-signal-safe: unlink (inside removeTemporariesNow) and
// raise. The handler is reset as it runs, so the raised signal, delivered as
// it returns, has its default action.
extern "C" void removeTemporariesAndEnd(int number) {
    removeTemporariesNow();
    std::raise(number);
}

}  // namespace

void removeTemporariesOnEndingSignals() {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction former {};
        if (sigaction(number, nullptr, &former) != 0 || former.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(number, &action, nullptr);
    }
}

}  // namespace platform::headless
