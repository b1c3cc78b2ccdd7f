// What the two text backends share: watching for the signals that end the
// program, and the plain system calls on standard input and output.
#pragma once

#include <string_view>

namespace platform {

// Catches SIGINT, SIGTERM and SIGHUP (and notes SIGWINCH) while it lives, and
// puts the former handlers back when it goes. A signal only sets a flag: the
// backend ends the program at its next call, so the program never stops half
// way through replacing a file. A second ending signal before that ends at
// once, after `emergencyRestore` (which must be async-signal-safe).
class SignalWatch {
public:
    explicit SignalWatch(void (*emergencyRestore)() = nullptr);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Throws ProgramEnd{128 + the signal's number} when an ending signal came.
    static void endIfSignalled();
    // True once after each change of the terminal's size.
    static bool takeResized();
};

// Writes everything, retrying after interruptions; a vanished reader (a closed
// pipe) is ignored. Any other failure gives up on the bytes and is kept for
// firstOutputError.
void writeAll(int fd, std::string_view bytes);

// The first error writeAll met (a full disk, a broken device), 0 when none.
int firstOutputError();

// Waits up to `timeoutMs` for `fd` to have input. Returns false on a timeout or
// an interruption; true when input, end of input or an error is there to read.
bool waitForInput(int fd, double timeoutMs);

}  // namespace platform
