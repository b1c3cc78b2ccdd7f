// Watching for the signals that end the program, for the backends that end it
// themselves: the text backends and the window.
#pragma once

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

}  // namespace platform
