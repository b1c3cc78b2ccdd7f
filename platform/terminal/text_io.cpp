// Signals and plain input and output for the text backends (see text_io.h).
#include "platform/terminal/text_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>

#include "platform/backend.h"

namespace platform {

namespace {

// Signal handlers here only set flags; normal code picks them up later through endIfSignalled and
// takeResized, so an ending signal turns into a ProgramEnd exception that unwinds the stack. The
// handlers are installed without restart, which lets a waiting poll return early and the caller
// look at the flags. Output is written in a loop that outlasts short writes, and the first real
// error is kept.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t gEndingSignal = 0;
volatile std::sig_atomic_t gResized = 0;
int gOutputError = 0;
void (*gEmergencyRestore)() = nullptr;

struct sigaction gFormer[3];
struct sigaction gFormerResize;

extern "C" void onEndingSignal(int number) {
    // A second ending signal means the first has not finished the program yet, so it exits here
    // with the first one's status: SIGINT (2), then SIGTERM, gives 130. _exit runs no destructors,
    // hence the restore call before it.
    if (gEndingSignal != 0) {
        if (gEmergencyRestore) gEmergencyRestore();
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
    // Flags and restore function are set before the handlers go in, so an early signal is not
    // wiped out.
    gEndingSignal = 0;
    gResized = 0;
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
    if (gEndingSignal != 0) throw ProgramEnd{128 + gEndingSignal};
}

bool SignalWatch::takeResized() {
    if (gResized == 0) return false;
    // Cleared before the caller measures, so a resize during that work shows up next round.
    gResized = 0;
    return true;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            poll(&out, 1, 100);
        } else {
            int error = written < 0 ? errno : EIO;
            if (error != EPIPE && gOutputError == 0) gOutputError = error;
            return;
        }
    }
}

int firstOutputError() { return gOutputError; }

bool waitForInput(int fd, double timeoutMs) {
    pollfd in{fd, POLLIN, 0};
    // Rounded up, so 0.4 ms waits 1 ms instead of spinning with 0.
    int wait = timeoutMs <= 0 ? 0 : static_cast<int>(std::ceil(timeoutMs));
    int ready = poll(&in, 1, wait);
    return ready > 0;
}

}  // namespace platform
