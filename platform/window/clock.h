// The program clock of a normal run: milliseconds since the backend started on
// the monotonic clock, and sleeping to an absolute point of it (so that a run of
// sleeps never drifts by the time spent between them).
#pragma once

#include <ctime>

namespace platform {

class MonotonicClock {
public:
    MonotonicClock();
    double nowMs() const;
    // Returns once the clock has reached `deadlineMs`; at once if it has.
    void sleepUntil(double deadlineMs) const;
    void sleepFor(double ms) const { sleepUntil(nowMs() + ms); }

private:
    timespec origin_{};
};

}  // namespace platform
