// The keyboard queue: codes, order, its bound, waiting, and the typematic repeat
// of a held key on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform_fixture.h"

namespace {

using platform_testing::PlatformTest;
namespace keys = platform::keys;

class Keyboard : public PlatformTest {
protected:
    // Polls until `untilMs`, noting every key with the time it came.
    std::vector<std::pair<double, std::string>> pollUntil(double untilMs) {
        std::vector<std::pair<double, std::string>> got;
        while (backend.now < untilMs) {
            std::string key = io.pollKey();
            if (!key.empty()) got.emplace_back(backend.now, key);
        }
        return got;
    }
};

TEST_F(Keyboard, PollGivesOneKeyPerCallInOrder) {
    EXPECT_EQ(io.pollKey(), "");
    backend.key("a");
    backend.enter();
    backend.key(keys::extended(keys::kScanUp));
    backend.key(" ");
    backend.now = 10;
    EXPECT_EQ(io.pollKey(), "a");
    EXPECT_TRUE(keys::isChar(io.pollKey(), 13));
    EXPECT_EQ(io.pollKey(), std::string("\0H", 2));
    EXPECT_TRUE(keys::isChar(io.pollKey(), ' '));
    EXPECT_EQ(io.pollKey(), "");
}

TEST_F(Keyboard, EachPollIsOnePolledCall) {
    for (int i = 0; i < 100; ++i) io.pollKey();
    EXPECT_NEAR(backend.now, 5.0, 1e-9);
}

TEST_F(Keyboard, AtMostFifteenKeysWait) {
    for (int i = 0; i < 20; ++i) backend.keyAt(1 + i * 0.01, std::string(1, static_cast<char>('a' + i)));
    backend.now = 5;
    std::string got;
    for (std::string key = io.pollKey(); !key.empty(); key = io.pollKey()) got += key;
    EXPECT_EQ(got, "abcdefghijklmno");
}

TEST_F(Keyboard, ATakenKeyMakesRoomForTheNext) {
    for (int i = 0; i < 15; ++i) backend.keyAt(1, "x");
    backend.now = 2;
    EXPECT_EQ(io.pollKey(), "x");  // 14 left
    backend.keyAt(3, "y");
    backend.keyAt(3, "z");  // no room for this one
    backend.now = 4;
    std::string got;
    for (std::string key = io.pollKey(); !key.empty(); key = io.pollKey()) got += key;
    EXPECT_EQ(got, std::string(14, 'x') + "y");
}

TEST_F(Keyboard, WaitForKeyWaitsForTheNextKeyAndDiscardsIt) {
    backend.keyAt(250, "q");
    backend.keyAt(400, "w");
    io.waitForKey();
    EXPECT_GE(backend.now, 250);
    EXPECT_LT(backend.now, 400);
    io.waitForKey();
    EXPECT_EQ(io.pollKey(), "");
    EXPECT_THROW(io.waitForKey(), testing_support::KeysRanOut);
}

TEST_F(Keyboard, AHeldKeyRepeatsAfterHalfASecondThirtyTimesASecond) {
    backend.pressAt(0, "a", 1);
    backend.releaseAt(990, 1);
    auto got = pollUntil(1500);
    ASSERT_EQ(got.size(), 16u);  // the press, then repeats at 500, 533, ..., 966
    for (const auto& [at, key] : got) EXPECT_EQ(key, "a");
    EXPECT_LT(got[0].first, 1);
    EXPECT_NEAR(got[1].first, 500, 0.2);
    for (std::size_t i = 2; i < got.size(); ++i) EXPECT_NEAR(got[i].first - got[i - 1].first, 1000.0 / 30, 0.2);
}

TEST_F(Keyboard, AnotherKeysPressEndsTheRepeat) {
    backend.pressAt(0, "a", 1);
    backend.keyAt(600, "b");
    backend.releaseAt(2000, 1);
    auto got = pollUntil(2500);
    std::string keys;
    for (const auto& entry : got) keys += entry.second;
    EXPECT_EQ(keys, "aaaab");  // the press and repeats at 500, 533, 566
}

TEST_F(Keyboard, ReleasingAnotherKeyKeepsTheRepeat) {
    backend.pressAt(0, "a", 1);
    backend.releaseAt(200, 7);
    backend.releaseAt(600, 1);
    auto got = pollUntil(1000);
    EXPECT_EQ(got.size(), 4u);  // the press and repeats at 500, 533, 566
}

TEST_F(Keyboard, RepeatsPileUpToTheBoundWhileNobodyPolls) {
    backend.pressAt(0, "a", 1);
    backend.releaseAt(60000, 1);
    EXPECT_EQ(io.pollKey(), "a");
    backend.now = 3010;
    int count = 0;
    while (!io.pollKey().empty()) ++count;
    EXPECT_EQ(count, 15);
    // After the pile-up the rhythm goes on as it stood: 3033, 3067, 3100.
    auto got = pollUntil(3110);
    EXPECT_EQ(got.size(), 3u);
}

}  // namespace

// A backend that stamps its events: a tap collected long after it happened (the
// program was busy drawing) gives the key once, without repeats.
TEST(KeyboardQueueStamps, ATapCollectedLateDoesNotRepeat) {
    platform::KeyboardQueue queue(15);
    platform::KeyEvent press{true, " ", 7, 100.0};
    platform::KeyEvent release{false, " ", 7, 180.0};
    queue.accept({press, release}, 2000.0);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.pop(), " ");
}

TEST(KeyboardQueueStamps, AHeldKeyRepeatsUntilItsStampedRelease) {
    platform::KeyboardQueue queue(15);
    queue.accept({platform::KeyEvent{true, "a", 1, 0.0}}, 10.0);
    // Released at 590 ms (repeats at 500, 533 and 566), collected at 1000 ms.
    queue.accept({platform::KeyEvent{false, "a", 1, 590.0}}, 1000.0);
    EXPECT_EQ(queue.size(), 4u);
}
