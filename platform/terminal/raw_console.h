// What the terminal backend (POSIX systems) and the console backend (Windows)
// share: the 80 x 25 text screen on the user's own terminal or console, with
// keys read raw. Here are the clock, the sleeps and the idle wait, each made of
// service rounds, the key events and the ending signals; a system's backend
// adds only how it shows the screen and how it takes keys, and puts its
// terminal or console back itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/system/signal_watch.h"

namespace platform {

class RawConsoleBackend : public Backend {
public:
    void attach(const Screen& screen) final { screen_ = &screen; }
    double nowMs() final;
    void sleepUntil(double deadlineMs) final;
    void polled() final;
    void idle() final;
    std::vector<KeyEvent> takeKeyEvents() final;
    void sound(double, double, double) final {}  // neither has a speaker worth the name
    double secondsSinceMidnight() final;

protected:
    // The terminal or console went away.
    static constexpr int kHungUpStatus = 129;

    // `emergencyRestore` puts the terminal or console back from a second
    // ending signal (see signal_watch.h).
    explicit RawConsoleBackend(void (*emergencyRestore)()) : signals_(emergencyRestore) {}

    // Brings the terminal or console up to date with the screen.
    virtual void present() = 0;
    // Waits up to `waitMs` for keys and takes those that came (through
    // deliver), or none.
    virtual void gatherKeys(double waitMs) = 0;

    // True once for each new version of the screen: it is to be drawn now.
    bool screenChanged();
    // What the terminal or console shows is unknown: the screen is drawn anew.
    void redrawAll() { shownVersion_ = ~screenVersion(); }
    // The screen attached; only once screenChanged() has said so.
    const Screen& screen() const { return *screen_; }

    // A key that typed `code` went down and up; Ctrl+C ends the program with
    // status 130. An empty code is no key.
    void deliver(const std::string& code);

private:
    // One round: end on a signal, show what changed, gather keys for up to
    // `waitMs`.
    void serviceOnce(double waitMs);
    std::uint64_t screenVersion() const { return screen_ ? screen_->version : 0; }

    SignalWatch signals_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const Screen* screen_ = nullptr;
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    std::vector<KeyEvent> events_;
};

}  // namespace platform
