// The sound stream's place on the program clock.
#include <gtest/gtest.h>

#include "platform/window/stream_clock.h"

namespace {

TEST(StreamClock, MovesOntoTheProgramClockOnlyWhileQuiet) {
    struct Case {
        double stream, program;
        bool started, quiet;
        double expected;
    } cases[] = {
        {0, 100, false, false, 100},   // the first buffer
        {100, 103, true, true, 103},   // quiet: straight onto the clock
        {100, 103, true, false, 100},  // sounding, a little off: left alone
        {100, 130, true, false, 101.5},  // sounding, off by more: pulled in gently
        {100, 200, true, false, 200},  // far off: a jump
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(platform::nextStreamMs(c.stream, c.program, c.started, c.quiet), c.expected)
            << c.stream << " " << c.program << " " << c.quiet;
}

}  // namespace
