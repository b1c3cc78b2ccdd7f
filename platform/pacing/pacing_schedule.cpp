// Keeping a run of pacing loops on time (see pacing_schedule.h).
#include "platform/pacing/pacing_schedule.h"

#include <algorithm>

namespace platform {

namespace {

// A pacing loop that starts this long after the last one returned begins a new run.
constexpr double kRunGapMs = 50;

}  // namespace

double PacingSchedule::deadline(double startMs, double askedMs) {
    if (!(startMs - lastReturnMs_ <= kRunGapMs)) offMs_ = 0;
    deadlineMs_ = startMs + askedMs - offMs_;
    return deadlineMs_;
}

void PacingSchedule::returned(double returnedMs) {
    offMs_ = std::clamp(returnedMs - deadlineMs_, -mostOffMs_, mostOffMs_);
    lastReturnMs_ = returnedMs;
}

}  // namespace platform
