// The browser's sleep schedule: a run of sleeps keeps its average pace when
// every wake-up comes late, and a fresh sleep is not shortened.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/web/pacing.h"

namespace {

using platform::web::SleepSchedule;

// Runs `count` sleeps of `lengthMs` back to back, each wake-up coming no earlier
// than `granularityMs` after the sleep began (a clamped timer); the end time.
double runOfSleeps(int count, double lengthMs, double granularityMs) {
    SleepSchedule schedule;
    double now = 0;
    for (int i = 0; i < count; ++i) {
        double wake = schedule.begin(now + lengthMs, now);
        if (wake > now) now = std::max(wake, now + granularityMs);
        schedule.end(now);
    }
    return now;
}

TEST(WebPacing, ARunOfShortSleepsKeepsItsPaceUnderAClampedTimer) {
    // 400 pauses of 2.5 ms: the title wipe at delay 400.
    EXPECT_NEAR(runOfSleeps(400, 2.5, 4.0), 1000.0, 5.0);
    EXPECT_NEAR(runOfSleeps(100, 10.0, 10.7), 1000.0, 11.0);
    EXPECT_DOUBLE_EQ(runOfSleeps(100, 10.0, 0.0), 1000.0);
}

TEST(WebPacing, ASleepAfterAGapStartsAfresh) {
    SleepSchedule schedule;
    schedule.begin(10, 0);
    schedule.end(14);  // 4 ms late
    EXPECT_DOUBLE_EQ(schedule.begin(24, 14), 20);  // at once: continues the run
    schedule.end(20);
    schedule.begin(30, 20);
    schedule.end(33);
    EXPECT_DOUBLE_EQ(schedule.begin(50, 40), 50);  // 7 ms of other work: afresh
}

TEST(WebPacing, AStallIsNotMadeUpFor) {
    SleepSchedule schedule;
    schedule.begin(10, 0);
    schedule.end(1000);
    EXPECT_DOUBLE_EQ(schedule.begin(1010, 1000), 910);  // at most 100 ms earlier
}

}  // namespace
