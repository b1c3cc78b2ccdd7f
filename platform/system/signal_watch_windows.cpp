// The ending events on Windows (see signal_watch.h). Ctrl+C, Ctrl+Break,
// closing the console, logging off and shutting down arrive on a thread of
// their own through the console control handler; like the POSIX signals they
// only set a flag, which the backend turns into the program's end at its next
// call.
#include "platform/system/signal_watch.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/backend.h"

namespace platform {

namespace {

// The statuses match the POSIX signals': Ctrl+C and Ctrl+Break 130 (SIGINT),
// closing the console 129 (SIGHUP), logging off and shutting down 143 (SIGTERM).
constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;
constexpr int kTerminate = 15;
// Windows ends the process this long after a close event's handler was called;
// the handler waits for the program to end of its own accord meanwhile.
constexpr auto kCloseGrace = std::chrono::seconds(4);

volatile LONG gEndingSignal = 0;
void (*gEmergencyRestore)() = nullptr;

int signalFor(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return kInterrupt;
        case CTRL_CLOSE_EVENT:
            return kHangUp;
        default:
            return kTerminate;
    }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int number = signalFor(event);
    if (InterlockedCompareExchange(&gEndingSignal, number, 0) != 0) {
        if (gEmergencyRestore) gEmergencyRestore();
        ExitProcess(static_cast<UINT>(128 + gEndingSignal));
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) std::this_thread::sleep_for(kCloseGrace);
    return TRUE;
}

}  // namespace

SignalWatch::SignalWatch(void (*emergencyRestore)()) {
    gEndingSignal = 0;
    gEmergencyRestore = emergencyRestore;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SignalWatch::~SignalWatch() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    gEmergencyRestore = nullptr;
}

void SignalWatch::endIfSignalled() {
    if (gEndingSignal != 0) throw ProgramEnd{128 + static_cast<int>(gEndingSignal)};
}

// The console reports its size changes among its input events.
bool SignalWatch::takeResized() { return false; }

}  // namespace platform
