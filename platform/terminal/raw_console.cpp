// The service rounds of the terminal and console backends (see raw_console.h).
#include "platform/terminal/raw_console.h"

#include <utility>

#include "platform/pacing/time_of_day.h"

namespace platform {

namespace {

constexpr char kControlC = 3;
constexpr int kInterruptedStatus = 130;
// How long idle() waits for a key, and the longest wait of a sleep between
// looks at the screen and the keys.
constexpr double kIdleWaitMs = 50;

int keyId(const std::string& code) {
    auto last = static_cast<unsigned char>(code.back());
    return code.size() == 2 ? 256 + last : last;
}

}  // namespace

double RawConsoleBackend::nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void RawConsoleBackend::sleepUntil(double deadlineMs) {
    for (double left = deadlineMs - nowMs(); left > 0; left = deadlineMs - nowMs())
        serviceOnce(left < kIdleWaitMs ? left : kIdleWaitMs);
    serviceOnce(0);
}

void RawConsoleBackend::polled() { serviceOnce(0); }

void RawConsoleBackend::idle() {
    if (events_.empty()) serviceOnce(kIdleWaitMs);
}

std::vector<KeyEvent> RawConsoleBackend::takeKeyEvents() {
    SignalWatch::endIfSignalled();
    return std::exchange(events_, {});
}

double RawConsoleBackend::secondsSinceMidnight() { return localSecondsSinceMidnight(); }

bool RawConsoleBackend::screenChanged() {
    if (!screen_ || screen_->version == shownVersion_) return false;
    shownVersion_ = screen_->version;
    return true;
}

void RawConsoleBackend::deliver(const std::string& code) {
    if (code.empty()) return;
    if (code.size() == 1 && code[0] == kControlC) throw ProgramEnd{kInterruptedStatus};
    events_.push_back({true, code, keyId(code)});
    events_.push_back({false, code, keyId(code)});
}

void RawConsoleBackend::serviceOnce(double waitMs) {
    SignalWatch::endIfSignalled();
    present();
    gatherKeys(waitMs);
    SignalWatch::endIfSignalled();
}

}  // namespace platform
