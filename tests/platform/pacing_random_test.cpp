// Pacing loops on the virtual clock and the random generator.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform_fixture.h"

namespace {

using platform_testing::PlatformTest;

// Runs pacing loops and random draws through the fixture's platform, on a backend clock that the
// tests set and read directly. The pacing tests compare the clock before and after a loop. The
// random tests draw batches of values, and reseed at a chosen clock time to show that the seed
// comes from it.
class Pacing : public PlatformTest {};

TEST_F(Pacing, EachWholeIterationLastsTwentyFiveMicroseconds) {
    struct Case {
        double count, ms;
    };
    // The count is cut to whole iterations of 0.025 ms: 100.75 gives 100 × 0.025 = 2.5 ms. Counts
    // below 1, and NaN, take no time.
    const Case cases[] = {{400, 10}, {100.75, 2.5}, {1, 0.025}, {0.99, 0}, {0, 0}, {-5, 0}, {std::nan(""), 0},
                          {1e6, 25000}};
    for (const auto& c : cases) {
        backend.now = 100;
        io.pacingLoop(c.count);
        EXPECT_NEAR(backend.now - 100, c.ms, 1e-9) << c.count;
    }
}

TEST_F(Pacing, HugeCountsStayFinite) {
    io.pacingLoop(std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(backend.now));
    EXPECT_GT(backend.now, 1e15);
    backend.now = 0;
    io.pacingLoop(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isfinite(backend.now));
}

class Random : public PlatformTest {
protected:
    std::vector<float> draw(int n) {
        std::vector<float> values;
        for (int i = 0; i < n; ++i) values.push_back(io.randomUnit());
        return values;
    }
};

TEST_F(Random, ValuesLieInTheUnitIntervalAndSpreadEvenly) {
    std::array<int, 10> buckets{};
    for (float v : draw(20000)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        ++buckets[static_cast<int>(v * 10)];
    }
    for (int count : buckets) {
        EXPECT_GT(count, 1700);
        EXPECT_LT(count, 2300);
    }
}

TEST_F(Random, SeedingFromTheSameClockRepeatsTheSequence) {
    io.seedRandomFromClock();
    auto first = draw(20);
    // An extra draw, so that reseeding must reset the state and not just continue from the same
    // position.
    io.randomUnit();
    io.seedRandomFromClock();
    EXPECT_EQ(draw(20), first);
    backend.now = 1000;  // a second later
    io.seedRandomFromClock();
    EXPECT_NE(draw(20), first);
}

TEST_F(Random, TheSequenceDoesNotRepeatEarly) {
    float first = io.randomUnit();
    float second = io.randomUnit();
    for (int i = 0; i < 100000; ++i) {
        float v = io.randomUnit();
        if (v == first) {
            // A single value may recur by chance; only first followed by second again would mean a
            // cycle.
            ASSERT_NE(io.randomUnit(), second) << "cycle after " << i + 2;
        }
    }
}

}  // namespace
