// Keeps a run of pacing loops on time. A sleep sometimes returns late - the
// system wakes the program a millisecond or more after the deadline now and
// then, and a browser's timers wake by whole milliseconds and often later - and
// that lateness is nobody's asking: the next pacing loop of the run makes it up
// by ending that much sooner (never before it starts), and, should that not be
// enough, the ones after it. This is the one place that makes lateness up: the
// backends sleep to the deadlines they are given. What the program does between
// its pacing loops (drawing, polling, a tone wait) is not made up: a frame still
// lasts its pacing loop plus its own work.
//
// A return before the deadline (a backend that wakes early) is given back the
// same way: the next pacing loop ends that much later. Either way the run stays
// on its own timeline, the sum of what its pacing loops ask and of the
// program's work between them.
//
// The run ends when the program spends a while elsewhere (a key wait, a long
// drawing): lateness older than that is forgotten rather than raced after. A
// single return later than the backend's allowance (Backend::
// lateWakeAllowanceMs) is a stall, not worth a burst of hurried frames: only
// the allowance is made up.
#pragma once

#include <limits>

namespace platform {

class PacingSchedule {
public:
    // `mostOffMs`: how much lateness (or earliness) one return may carry.
    explicit PacingSchedule(double mostOffMs) : mostOffMs_(mostOffMs) {}

    // The deadline of a pacing loop that starts at `startMs` and asks for
    // `askedMs` (> 0); it may lie before `startMs` while lateness is made up.
    double deadline(double startMs, double askedMs);
    // That pacing loop returned at `returnedMs`.
    void returned(double returnedMs);

private:
    double mostOffMs_;
    double offMs_ = 0;  // how much later (> 0) or earlier the last return came than its deadline
    double deadlineMs_ = 0;
    double lastReturnMs_ = -std::numeric_limits<double>::infinity();
};

}  // namespace platform
