// The program clock of a normal run: milliseconds since the backend started on
// the monotonic clock, and sleeping to an absolute point of it (so that a run of
// sleeps never drifts by the time spent between them).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <ctime>

namespace platform {

// The system wakes a sleeper late by a varying amount (on a virtual machine often
// a good part of a millisecond). sleepUntil therefore sleeps to a little before
// the deadline - by how late most recent wake-ups came, at most kMaxEarlyWakeMs -
// and waits out the rest awake, so that a run of 10 ms frames keeps its time.
inline constexpr double kMaxEarlyWakeMs = 0.75;

// The lateness of the recent wake-ups, and so how early the next sleep wakes:
// enough for all but the latest few of them, never less than nothing nor more
// than kMaxEarlyWakeMs. Pure: the clock tells it how late each wake-up came.
class WakeLateness {
public:
    static constexpr std::size_t kRecent = 64;
    void add(double lateMs);
    double earlyWakeMs() const;

private:
    std::array<double, kRecent> recentMs_{};  // oldest overwritten first
    std::size_t next_ = 0;
};

class MonotonicClock {
public:
    MonotonicClock();
    double nowMs() const;  // safe from any thread
    // Returns once the clock has reached `deadlineMs`; at once if it has. For one
    // thread only.
    void sleepUntil(double deadlineMs);
    // Sleeps about `ms`, never awake: for naps whose exact end does not matter.
    void nap(double ms) const { sleepSoundly(nowMs() + ms); }
    // While the player is away the clock stands still; when it goes on again it
    // carries on from the same reading, so nothing that waits on it catches up.
    void standStill();
    void goOn();

private:
    void sleepSoundly(double untilMs) const;

    double sinceOriginMs() const;

    timespec origin_{};
    std::atomic<double> stoodStillMs_{0};  // all the time spent standing still
    std::atomic<double> stillAtMs_{-1};    // the reading while standing still
    WakeLateness lateness_;
};

}  // namespace platform
