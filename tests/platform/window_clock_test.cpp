// The window's program clock: how early a sleep wakes after the lateness of the
// recent wake-ups, and the clock itself - a sleep never ends before its
// deadline, and the clock stands still while the player is away.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/clock.h"

namespace {

using platform::kMaxEarlyWakeMs;
using platform::WakeLateness;

struct LatenessCase {
    const char* what;
    std::vector<std::pair<int, double>> runs;  // so many wake-ups, each this late, oldest first
    double expectedEarlyMs;
};

TEST(WindowClock, ASleepWakesEarlyByTheLatenessOfAllButTheLatestFewRecentWakeUps) {
    const LatenessCase cases[] = {
        {"no wake-up yet", {}, 0},
        {"all on time", {{64, 0}}, 0},
        {"all alike", {{64, 0.3}}, 0.3},
        {"the latest three of 64 are left out", {{61, 0.2}, {3, 0.6}}, 0.2},
        {"a fourth counts", {{60, 0.2}, {4, 0.6}}, 0.6},
        {"in any order", {{2, 0.6}, {30, 0.2}, {1, 0.6}, {31, 0.2}}, 0.2},
        {"never more than the most", {{64, 5}}, kMaxEarlyWakeMs},
        {"never less than nothing", {{64, -0.4}}, 0},
        // Only the last 64 count: the older ones are overwritten.
        {"a slow stretch forgotten", {{64, 0.7}, {61, 0.1}}, 0.1},
        {"not yet forgotten", {{64, 0.7}, {60, 0.1}}, 0.7},
        {"a few late ones among few", {{4, 0.5}}, 0.5},
        {"three late ones among few", {{3, 0.5}}, 0},
    };
    for (const LatenessCase& c : cases) {
        WakeLateness lateness;
        for (auto [count, lateMs] : c.runs)
            for (int i = 0; i < count; ++i) lateness.add(lateMs);
        EXPECT_DOUBLE_EQ(lateness.earlyWakeMs(), c.expectedEarlyMs) << c.what;
    }
}

TEST(WindowClock, ASleepNeverEndsBeforeItsDeadline) {
    platform::MonotonicClock clock;
    for (double stepMs : {0.3, 1.0, 2.5}) {
        for (int i = 0; i < 20; ++i) {
            const double deadline = clock.nowMs() + stepMs;
            clock.sleepUntil(deadline);
            EXPECT_GE(clock.nowMs(), deadline) << stepMs << " ms, sleep " << i;
        }
    }
    const double before = clock.nowMs();
    clock.sleepUntil(before - 1000);  // passed: at once
    EXPECT_LT(clock.nowMs() - before, 500);
}

TEST(WindowClock, StandingStillHoldsTheReadingAndGoingOnCarriesOnFromIt) {
    platform::MonotonicClock clock;
    clock.standStill();
    const double still = clock.nowMs();
    clock.nap(60);
    EXPECT_EQ(clock.nowMs(), still);
    clock.goOn();
    const double after = clock.nowMs();
    EXPECT_GE(after, still);
    EXPECT_LT(after - still, 30) << "the time stood still was counted";
}

}  // namespace
