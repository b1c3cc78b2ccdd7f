// Console events and plain input and output for the text backends on Windows
// (see text_io.h). Ctrl+C, Ctrl+Break, closing the console, logging off and
// shutting down arrive on a thread of their own through the console control
// handler; like the POSIX signals they only set a flag, which the backend turns
// into the program's end at its next call.
#include "platform/terminal/text_io.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <cmath>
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
constexpr DWORD kPipePollMs = 5;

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

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A pipe has no waitable state: it is looked into until bytes, its end or the
// time limit come.
bool waitForPipe(HANDLE pipe, double timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(timeoutMs);
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available > 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Sleep(kPipePollMs);
    }
}

DWORD wholeMs(double ms) { return ms <= 0 ? 0 : static_cast<DWORD>(std::ceil(ms)); }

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

void usePlainStandardStreams() {
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned chunk = bytes.size() > 65536 ? 65536u : static_cast<unsigned>(bytes.size());
        const int written = _write(fd, bytes.data(), chunk);
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// fd -1 is a plain sleep, as with poll.
bool waitForInput(int fd, double timeoutMs) {
    if (fd < 0) {
        Sleep(wholeMs(timeoutMs));
        return false;
    }
    HANDLE input = handleOf(fd);
    DWORD mode = 0;
    switch (GetFileType(input)) {
        case FILE_TYPE_PIPE:
            return waitForPipe(input, timeoutMs);
        case FILE_TYPE_CHAR:
            if (!GetConsoleMode(input, &mode)) return true;  // NUL: its end is there at once
            return WaitForSingleObject(input, wholeMs(timeoutMs)) == WAIT_OBJECT_0;
        default:
            return true;  // a file is always ready
    }
}

}  // namespace platform
