// The demo on the in-process backend: its table, its lettering, the key that
// ends it, and an hour of play in which nobody misses.
#include <string>

#include "rally/match/match.h"
#include "rally/match_support.h"

namespace {

using namespace match_test;

class DemoTest : public MatchTest {};

TEST_F(DemoTest, TableHasFixedColoursWhateverTheBackground) {
    for (const float background : {120.0f, 0.0f, 140.0f}) {
        session().backgroundColour = background;
        backend.keyAt(backend.now + 50, "x");
        rally::demoMatch(game);
        EXPECT_TRUE(printedAt(screen(), 1, 1, "VantroSports Pong Demo", 52));
        EXPECT_EQ(io.textColour(), 52);
        EXPECT_TRUE(areaIs(screen(), 0, 9, 319, 9, 15));
        EXPECT_TRUE(areaIs(screen(), 0, 199, 319, 199, 15));
        EXPECT_TRUE(areaIs(screen(), 0, 9, 0, 50, 15));
        EXPECT_TRUE(areaIs(screen(), 319, 9, 319, 50, 15));
        EXPECT_TRUE(areaIs(screen(), 40, 20, 140, 90, 120)) << "background " << background;
        EXPECT_TRUE(areaIs(screen(), 170, 100, 300, 198, 120)) << "background " << background;
        EXPECT_TRUE(areaIs(screen(), 40, 96, 140, 96, 15));
        EXPECT_TRUE(areaIs(screen(), 159, 10, 159, 80, 250));
        EXPECT_EQ(screen().pixel(159, 96), 250);
    }
}

TEST_F(DemoTest, LetteringSitsInItsSixCells) {
    backend.keyAt(50, "x");
    rally::demoMatch(game);
    const auto extent = extentOf(screen(), 53);
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->left, 10);
    EXPECT_EQ(extent->right, 32);
    EXPECT_EQ(extent->top, 10);
    EXPECT_EQ(extent->bottom, 14);
    for (int cell = 0; cell < 6; ++cell) {
        const int left = 10 + 4 * cell;
        int lit = 0;
        for (int y = 10; y <= 14; ++y)
            for (int x = left; x < left + 3; ++x) lit += screen().pixel(x, y) == 53;
        EXPECT_GE(lit, 5) << "letter " << cell;
        if (cell < 5) {
            EXPECT_TRUE(areaIs(screen(), left + 3, 10, left + 3, 14, 120)) << "gap after letter " << cell;
        }
    }
}

TEST_F(DemoTest, AnyKeyEndsItAndIsUsedUp) {
    for (const std::string& key : {kEscape, std::string("a"), kEnter}) {
        const double pressed = backend.now + 100;
        backend.keyAt(pressed, key);
        rally::demoMatch(game);
        EXPECT_GE(backend.now, pressed);
        EXPECT_LT(backend.now, pressed + 11) << "ends at the next frame";
        EXPECT_EQ(io.pollKey(), "");
    }
}

// The key comes during the second frame, so the picture left is that frame's:
// the ball one step on from column 159, always towards the right paddle.
TEST_F(DemoTest, BallAlwaysStartsTowardsTheRight) {
    const double frameMs = 0.05 + 400 * platform::kPacingIterationMs;
    for (int seed = 0; seed < 12; ++seed) {
        backend.clockSecondsSinceMidnight = 3600 + 4321.0 * seed;
        backend.keyAt(backend.now + 1.5 * frameMs, "x");
        rally::demoMatch(game);
        const auto centre = ballCentre(screen());
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->x, 160) << "seed " << seed;
    }
}

// Both paddles follow the ball, so it is met at every crossing: a ball that
// got past a paddle would fly off the screen for good.
TEST_F(DemoTest, RunsAnHourWithoutAMiss) {
    session().delayCount = 8000;  // 200 ms frames keep the hour to 18000 of them
    const double hourMs = 3600.0 * 1000;
    backend.giveUpAfterMs = 2 * hourMs;
    backend.keyAt(hourMs, "x");
    rally::demoMatch(game);
    EXPECT_GE(backend.now, hourMs);
    const auto centre = ballCentre(screen());
    ASSERT_TRUE(centre);
    EXPECT_GE(centre->x, 15);
    EXPECT_LE(centre->x, 304);
    const auto tones = toneFrequencies(backend);
    ASSERT_GT(tones.size(), 100u);
    EXPECT_EQ(tones, risingTones(301, 300 + static_cast<int>(tones.size())));
}

}  // namespace
