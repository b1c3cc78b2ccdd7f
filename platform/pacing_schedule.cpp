// Keeping a run of pacing loops on time (see pacing_schedule.h).
#include "platform/pacing_schedule.h"

#include <algorithm>

namespace platform {

namespace {

// A pacing loop that starts this long after the last one returned begins a new run.
constexpr double kRunGapMs = 50;
// At most this much lateness is carried (one 10 ms frame at the default delay):
// a longer stall is not worth a burst of hurried frames.
constexpr double kMostOwedMs = 10;

}  // namespace

double PacingSchedule::deadline(double startMs, double askedMs) {
    if (!(startMs - lastReturnMs_ <= kRunGapMs)) owedMs_ = 0;
    const double madeUp = std::min(owedMs_, askedMs);
    owedMs_ -= madeUp;
    deadlineMs_ = startMs + askedMs - madeUp;
    return deadlineMs_;
}

void PacingSchedule::returned(double returnedMs) {
    const double lateMs = returnedMs - deadlineMs_;
    if (lateMs > 0) owedMs_ = std::min(owedMs_ + lateMs, kMostOwedMs);
    lastReturnMs_ = returnedMs;
}

}  // namespace platform
