// The title wipe: the two curtains row by row, the title twice, and its pace.
#include <gtest/gtest.h>

#include <optional>

#include "rally/screens/screens.h"
#include "shell_support.h"

namespace {

using shell_testing::bitmapText;
using shell_testing::GameRig;

constexpr int kOldPicture = 9;

struct WipeRig : GameRig {
    explicit WipeRig(std::int32_t delay) {
        game.session.delayCount = delay;
        io.setGraphicsScreen();
        io.fillBox(0, 0, 319, 199, kOldPicture);
    }
};

// Rows above `firstOld` in `upper`; the rest in `lower` except the pixels of a
// title in `titleColour`, when given.
void expectRows(const platform::Screen& screen, int firstOld, int upper, int lower,
                std::optional<int> titleColour = std::nullopt) {
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            int p = screen.pixel(x, y);
            if (titleColour && p == *titleColour && y >= 108 && y < 116) continue;
            ASSERT_EQ(p, y < firstOld ? upper : lower) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(TitleWipe, RedCurtainThenBlackCurtainThenTheTitle) {
    // At delay 400 each row is followed by 100 iterations, 2.5 ms: a pass takes
    // 500 ms, and by 241 ms rows 0 to 96 are drawn.
    WipeRig rig(400);
    rig.io.setTextColour(4);
    rig.io.locateCursor(5, 6);
    std::optional<platform::Screen> halfRed, halfBlack;
    rig.backend.at(241, [&] { halfRed = rig.screen(); });
    rig.backend.at(741, [&] { halfBlack = rig.screen(); });
    rally::titleWipe(rig.game);

    ASSERT_TRUE(halfRed && halfBlack);
    expectRows(*halfRed, 97, 40, kOldPicture);
    // The first title still shows in the part the black curtain has not reached.
    expectRows(*halfBlack, 97, 0, 40, 15);
    EXPECT_EQ(bitmapText(*halfBlack, 109, 108, 13, 15), "Vantro Sports");
    expectRows(rig.screen(), 200, 0, 0, 15);
    EXPECT_EQ(bitmapText(rig.screen(), 109, 108, 13, 15), "Vantro Sports");
    EXPECT_NEAR(rig.backend.now, 1000, 0.01);
    EXPECT_EQ(rig.io.textColour(), 4);
    EXPECT_EQ(rig.io.cursorRow(), 5);
    EXPECT_EQ(rig.io.cursorColumn(), 6);
}

TEST(TitleWipe, LastsFourHundredPausesOfAQuarterOfTheDelay) {
    struct Case {
        std::int32_t delay;
        double ms;
    };
    // 400 x floor(delay / 4) iterations of 0.025 ms.
    for (Case c : {Case{400, 1000}, Case{401, 1000}, Case{403, 1000}, Case{404, 1010}, Case{4, 10},
                   Case{3, 0}, Case{0, 0}, Case{-400, 0}, Case{32000, 80000}}) {
        WipeRig rig(c.delay);
        rally::titleWipe(rig.game);
        EXPECT_NEAR(rig.backend.now, c.ms, 0.01) << "delay " << c.delay;
        expectRows(rig.screen(), 200, 0, 0, 15);
    }
}

}  // namespace
