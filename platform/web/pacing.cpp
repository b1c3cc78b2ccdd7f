// The browser's sleep schedule (see pacing.h).
#include "platform/web/pacing.h"

#include <algorithm>

namespace platform::web {

double SleepSchedule::begin(double deadlineMs, double nowMs) {
    bool continues = nowMs - lastEndMs_ <= kScheduleGapMs;
    wakeMs_ = continues ? deadlineMs - latenessMs_ : deadlineMs;
    return wakeMs_;
}

void SleepSchedule::end(double nowMs) {
    // Measured from the wake time asked for, not the deadline: woken at 104 for 100, a next
    // deadline of 120 asks for 116.
    latenessMs_ = std::clamp(nowMs - wakeMs_, 0.0, kMostCatchUpMs);
    lastEndMs_ = nowMs;
}

}  // namespace platform::web
