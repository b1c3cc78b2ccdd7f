/*
 * Checks that the pointer shows only in a window and only until it has rested for 2000 ms: 1999
 * still shows it, while fullscreen hides it even at 0.
 */
#include "platform/window/pointer.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPointer, HiddenInFullscreenAndAfterRestingInAWindow) {
    struct Case {
        std::uint64_t restingMs;
        bool fullscreen;
        bool shows;
    };
    const Case cases[]{
        {0, false, true}, {1999, false, true}, {2000, false, false}, {60000, false, false},
        {0, true, false}, {1999, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pointerShows(c.restingMs, c.fullscreen), c.shows)
            << c.restingMs << " ms" << (c.fullscreen ? " in fullscreen" : "");
}

}  // namespace
