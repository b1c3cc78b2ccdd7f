// The window's first size: --scale's whole factors of 320 x 240, kept to what
// fits on the display.
#include <gtest/gtest.h>

#include "platform/window/display.h"

namespace {

using platform::Size;

TEST(WindowDisplay, ScaledWindowIsAWholeFactorOf320By240ThatFits) {
    struct Case {
        int scale;
        Size desktop;
        Size window;
        int fitted;
    };
    const Case cases[] = {
        {1, {1920, 1080}, {320, 240}, 1},
        {3, {1920, 1080}, {960, 720}, 3},
        {4, {1920, 1080}, {1280, 960}, 4},
        {5, {1920, 1080}, {1280, 960}, 4},    // 1600 x 1200 is taller than the display
        {4, {1280, 1024}, {1280, 960}, 4},    // exactly as wide
        {9, {1000, 2000}, {960, 720}, 3},     // the width decides
        {2, {300, 200}, {320, 240}, 1},       // never below one
        {6, {0, 0}, {1920, 1440}, 6},         // the display's size unknown: as asked
        {0, {1920, 1080}, platform::initialWindowSize({1920, 1080}), 0},
        {0, {0, 0}, {platform::kFallbackWindowWidth, platform::kFallbackWindowHeight}, 0},
    };
    for (const Case& c : cases) {
        int fitted = -1;
        EXPECT_EQ(platform::scaledWindowSize(c.scale, c.desktop, fitted), c.window)
            << "--scale " << c.scale << " on " << c.desktop.width << " x " << c.desktop.height;
        EXPECT_EQ(fitted, c.fitted) << "--scale " << c.scale;
    }
}

}  // namespace
