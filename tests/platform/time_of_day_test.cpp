// The time of day the native backends seed the game's random numbers from.
#include "platform/pacing/time_of_day.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "platform/system/system.h"

namespace {

TEST(TimeOfDay, IsTheLocalTimeOfTheSystemClock) {
    const std::tm local = platform::localTime(std::time(nullptr));
    const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    const double seconds = platform::localSecondsSinceMidnight();
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 86400 + 1);  // a leap second is 23:59:60
    // Around midnight the two readings may fall on either side of it.
    EXPECT_TRUE(std::fabs(seconds - expected) < 3 || std::fabs(seconds - expected) > 86000)
        << seconds << " against " << expected;
}

// The seed keeps the milliseconds, so readings a few milliseconds apart are
// not all whole seconds.
TEST(TimeOfDay, GivesTheFractionOfTheSecond) {
    double seconds = platform::localSecondsSinceMidnight();
    for (int i = 0; i < 50 && seconds == std::floor(seconds); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(7));
        seconds = platform::localSecondsSinceMidnight();
    }
    EXPECT_NE(seconds, std::floor(seconds)) << "only whole seconds";
}

}  // namespace
