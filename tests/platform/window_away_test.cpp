/*
 * Drives an AwayWatch by direct calls, without a window, and checks when the player counts as
 * away.
 */
#include "platform/window/away.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowAway, AwayOnlyAfterTheFocusWasHadAndLost) {
    platform::AwayWatch watch;
    EXPECT_FALSE(watch.away());
    watch.focusLost();  // a window that never had the focus runs on
    EXPECT_FALSE(watch.away());
    watch.focusGained();
    EXPECT_FALSE(watch.away());
    watch.focusLost();
    EXPECT_TRUE(watch.away());
    watch.focusGained();
    EXPECT_FALSE(watch.away());
    // Minimising is enough by itself, with no loss of focus before it, and restoring ends it.
    watch.minimised();
    EXPECT_TRUE(watch.away());
    watch.restored();
    EXPECT_FALSE(watch.away());
}

TEST(WindowAway, SwitchedOffNeverAway) {
    // The same events make a watch built without false go away.
    platform::AwayWatch watch(false);
    watch.focusGained();
    watch.focusLost();
    watch.minimised();
    EXPECT_FALSE(watch.away());
}

}  // namespace
