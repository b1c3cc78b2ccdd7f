// Sleeping to a run of deadlines in the browser, where a wake-up comes late by a
// varying amount (a chained setTimeout by 4 ms or more). A sleep asked for right
// after the last one ended continues that one's schedule: it ends as much
// earlier as the last one ended late, so that a run of short pauses keeps its
// average pace. Pure: the caller does the waiting.
#pragma once

namespace platform::web {

// A sleep asked for later than this after the last one ended starts afresh.
inline constexpr double kScheduleGapMs = 1.0;
// Lateness beyond this (a stall, a busy machine) is not made up for.
inline constexpr double kMostCatchUpMs = 100.0;

class SleepSchedule {
public:
    // A sleep to `deadlineMs` begins at `nowMs`: returns when to wake.
    double begin(double deadlineMs, double nowMs);
    // The sleep ended at `nowMs`.
    void end(double nowMs);

private:
    double lastEndMs_ = -1e300;
    double latenessMs_ = 0;  // how late the last sleep ended
    double wakeMs_ = 0;
};

}  // namespace platform::web
