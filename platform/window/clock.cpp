// The program clock (see clock.h).
#include "platform/window/clock.h"

#include <algorithm>
#include <cmath>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "platform/window/precise_sleep.h"

namespace platform {

namespace {

constexpr long kNanosPerSecond = 1000000000L;

timespec monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// The system may let a sleeper's wake-up slip by its timer slack (50 us by
// default) to group wake-ups; the sleeping thread, and the threads it starts,
// ask for none.
void askForPreciseWakeUps() {
#if defined(__linux__)
    // The value is in nanoseconds; 1 is the least that can be asked for, since 0 would bring back
    // the default slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

}  // namespace

MonotonicClock::MonotonicClock() : origin_(monotonicNow()) { askForPreciseWakeUps(); }

// A negative stillAtMs_ means that the clock is running; otherwise it holds the frozen reading,
// which is returned unchanged.
double MonotonicClock::nowMs() const {
    const double stillAt = stillAtMs_.load();
    if (stillAt >= 0) return stillAt;
    return sinceOriginMs() - stoodStillMs_.load();
}

void MonotonicClock::standStill() {
    if (stillAtMs_.load() < 0) stillAtMs_ = nowMs();
}

void MonotonicClock::goOn() {
    const double stillAt = stillAtMs_.load();
    if (stillAt < 0) return;
    // The total is replaced, not added to, because the frozen reading already leaves out earlier
    // stops: frozen at 5000 with 8000 ms since the origin, it becomes 3000. It is stored before
    // the mark is cleared, so that another thread never sees the clock running with the old total.
    stoodStillMs_ = sinceOriginMs() - stillAt;
    stillAtMs_ = -1;
}

double MonotonicClock::sinceOriginMs() const {
    const timespec now = monotonicNow();
    return static_cast<double>(now.tv_sec - origin_.tv_sec) * 1000.0 +
           static_cast<double>(now.tv_nsec - origin_.tv_nsec) / 1e6;
}

void MonotonicClock::sleepSoundly(double readingMs) const {
    // A reading leaves out the time stood still, so that time is added back to get a point on the
    // monotonic clock.
    const double untilMs = readingMs + stoodStillMs_.load();
    const double wholeSeconds = std::floor(untilMs / 1000.0);
    timespec target = origin_;
    target.tv_sec += static_cast<time_t>(wholeSeconds);
    target.tv_nsec += static_cast<long>((untilMs - wholeSeconds * 1000.0) * 1e6);
    // A timespec needs its nanoseconds below one second, and the origin's part plus the added part
    // can go past that.
    while (target.tv_nsec >= kNanosPerSecond) {
        target.tv_nsec -= kNanosPerSecond;
        ++target.tv_sec;
    }
    sleepToMonotonic(target);
}

void WakeLateness::add(double lateMs) {
    recentMs_[next_] = lateMs;
    next_ = (next_ + 1) % recentMs_.size();
}

// The 95th percentile: all but the latest three of 64.
double WakeLateness::earlyWakeMs() const {
    // The sorting is done on a copy, because the ring's order says which entry is overwritten
    // next.
    std::array<double, kRecent> sorted = recentMs_;
    // 64 * 95 / 100 is 60 in whole numbers, which leaves indices 61 to 63 above it. The ring
    // starts as zeros, so the first few wake-ups don't yet make the sleep end early.
    const std::size_t highIndex = sorted.size() * 95 / 100;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(highIndex), sorted.end());
    return std::clamp(sorted[highIndex], 0.0, kMaxEarlyWakeMs);
}

void MonotonicClock::sleepUntil(double deadlineMs) {
    if (!(deadlineMs > nowMs())) return;  // also refuses NaN
    const double wakeAt = deadlineMs - lateness_.earlyWakeMs();
    if (wakeAt > nowMs()) {
        sleepSoundly(wakeAt);
        // Lateness is measured from the wake-up asked for, not from the deadline, or the early
        // margin would be counted into itself.
        lateness_.add(nowMs() - wakeAt);
    }
    while (nowMs() < deadlineMs) {
    }
}

}  // namespace platform
