// The ending signals (see signal_watch.h).
#include "platform/system/signal_watch.h"

#include <unistd.h>

#include <csignal>

#include "platform/backend.h"

namespace platform {

namespace {

// Signal handlers only note what arrived in process-wide flags, which endIfSignalled and
// takeResized read later from ordinary code, where throwing is allowed. Since flags and saved
// handlers are shared, a second SignalWatch alive at once would overwrite the first one's.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t gEndingSignal = 0;
volatile std::sig_atomic_t gResized = 0;
void (*gEmergencyRestore)() = nullptr;

struct sigaction gFormer[3];
struct sigaction gFormerResize;

extern "C" void onEndingSignal(int number) {
    if (gEndingSignal != 0) {
        if (gEmergencyRestore) gEmergencyRestore();
        // The first signal gives the status: SIGINT (2), then SIGTERM, ends with 130. _exit is
        // async-signal-safe, unlike exit, and flushes no streams.
        _exit(128 + gEndingSignal);
    }
    gEndingSignal = number;
}

extern "C" void onResize(int) { gResized = 1; }

void install(int number, void (*handler)(int), struct sigaction* former) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a waiting poll returns at once
    sigaction(number, &action, former);
}

}  // namespace

SignalWatch::SignalWatch(void (*emergencyRestore)()) {
    gEndingSignal = 0;
    gResized = 0;
    // Set before the handlers go in, so that they find it.
    gEmergencyRestore = emergencyRestore;
    for (int k = 0; k < 3; ++k) install(kEndingSignals[k], onEndingSignal, &gFormer[k]);
    install(SIGWINCH, onResize, &gFormerResize);
}

SignalWatch::~SignalWatch() {
    for (int k = 0; k < 3; ++k) sigaction(kEndingSignals[k], &gFormer[k], nullptr);
    sigaction(SIGWINCH, &gFormerResize, nullptr);
    gEmergencyRestore = nullptr;
}

void SignalWatch::endIfSignalled() {
    // The flag stays set, so later calls throw again until a new SignalWatch clears it.
    if (gEndingSignal != 0) throw ProgramEnd{128 + gEndingSignal};
}

bool SignalWatch::takeResized() {
    if (gResized == 0) return false;
    gResized = 0;
    return true;
}

}  // namespace platform
