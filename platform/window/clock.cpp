// The program clock (see clock.h).
#include "platform/window/clock.h"

#include <cerrno>
#include <cmath>

namespace platform {

namespace {

constexpr long kNanosPerSecond = 1000000000L;

timespec monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

}  // namespace

MonotonicClock::MonotonicClock() : origin_(monotonicNow()) {}

double MonotonicClock::nowMs() const {
    const timespec now = monotonicNow();
    return static_cast<double>(now.tv_sec - origin_.tv_sec) * 1000.0 +
           static_cast<double>(now.tv_nsec - origin_.tv_nsec) / 1e6;
}

void MonotonicClock::sleepUntil(double deadlineMs) const {
    if (!(deadlineMs > nowMs())) return;  // also refuses NaN
    const double wholeSeconds = std::floor(deadlineMs / 1000.0);
    timespec target = origin_;
    target.tv_sec += static_cast<time_t>(wholeSeconds);
    target.tv_nsec += static_cast<long>((deadlineMs - wholeSeconds * 1000.0) * 1e6);
    while (target.tv_nsec >= kNanosPerSecond) {
        target.tv_nsec -= kNanosPerSecond;
        ++target.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

}  // namespace platform
