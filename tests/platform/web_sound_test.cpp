// The browser's sound stream: which stretches of samples are made and sent, how
// far ahead, where the stream picks up when the device starts or stalls, and
// that every tone lies ahead of all that was sent when it is asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "platform/web/sound_feed.h"

namespace {

using platform::web::kSoundBlock;
using platform::web::kToneLeadMs;
using platform::web::SoundFeed;
using platform::web::SoundStretch;

// A feed at `nowMs`, sleeping until `busyUntilMs` (0: not sleeping).
struct Feed {
    double nowMs;
    double busyUntilMs;
    bool running;
    std::optional<SoundStretch> expected;
};

void expectFeeds(SoundFeed& feed, const std::vector<Feed>& feeds, const char* what) {
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        const Feed& f = feeds[i];
        auto got = feed.feed(f.nowMs, f.busyUntilMs, f.running);
        ASSERT_EQ(got.has_value(), f.expected.has_value()) << what << ", feed " << i;
        if (!got) continue;
        EXPECT_DOUBLE_EQ(got->atMs, f.expected->atMs) << what << ", feed " << i;
        EXPECT_EQ(got->samples, f.expected->samples) << what << ", feed " << i;
    }
}

SoundStretch blocks(double atMs, std::size_t count) { return {atMs, count * kSoundBlock}; }

// The times lie past the first 250 ms of the clock, where a stream's start
// would be taken for a tone asked for while the device started.
TEST(WebSound, TheStreamRunsAheadOfTheClockInWholeBlocks) {
    SoundFeed feed;
    expectFeeds(feed,
                {
                    {1100, 0, true, blocks(1100, 2)},     // to 20 ms ahead
                    {1105, 0, true, blocks(1120, 1)},     // 1125 is past 1120: one more block
                    {1106, 0, true, std::nullopt},        // 1130 reaches 1126
                    {1111, 0, true, blocks(1130, 1)},     // 1131 does not
                    {1112, 1400, true, blocks(1140, 28)}, // a sleep to 1400: to 1420, whole blocks
                    {1400, 0, true, std::nullopt},
                },
                "running");
}

TEST(WebSound, NothingIsSentWhileTheDeviceDoesNotPlay) {
    SoundFeed feed;
    expectFeeds(feed, {{1100, 0, false, std::nullopt}, {1200, 1500, false, std::nullopt}}, "stopped");
    // Started: from now, not from where it stopped.
    expectFeeds(feed, {{1300, 0, true, blocks(1300, 2)}}, "started");
}

TEST(WebSound, AStreamFallenBehindGoesOnFromNow) {
    SoundFeed feed;
    expectFeeds(feed,
                {
                    {1100, 0, true, blocks(1100, 2)},
                    {1129, 0, true, blocks(1120, 3)},  // 1120 is less than a block behind 1129: no gap
                    {1200, 0, true, blocks(1200, 2)},  // a stall: 1150 is more than a block behind
                },
                "stalled");
}

// A tone that came while the device was starting is played from its start,
// late, if that is recent enough; else only what is left of it sounds.
TEST(WebSound, ToneAskedWhileTheDeviceStartsIsPlayedLateIfRecent) {
    struct Case {
        const char* what;
        double toneStartMs;
        double hz;
        bool runningBefore;
        double startedAtMs;
        double expectedFromMs;
    };
    const Case cases[] = {
        {"a recent tone", 1100, 400, false, 1200, 1130},
        {"a tone of 250 ms ago exactly", 1100, 400, false, 1380, 1130},
        {"an older tone", 1100, 400, false, 1381, 1381},
        {"a silence", 1100, 0, false, 1200, 1200},
        {"a tone ahead of now", 1300, 400, false, 1200, 1200},
        {"a tone asked for while it ran", 1100, 400, true, 1200, 1200},
    };
    for (const Case& c : cases) {
        SoundFeed feed;
        feed.feed(1050, 0, c.runningBefore);
        feed.toneAsked(c.toneStartMs, c.hz);
        auto got = feed.feed(c.startedAtMs, 0, true);
        ASSERT_TRUE(got) << c.what;
        EXPECT_DOUBLE_EQ(got->atMs, c.expectedFromMs) << c.what;
        EXPECT_GE(got->atMs + static_cast<double>(got->samples) / 48.0, c.startedAtMs + 20) << c.what;
    }
}

TEST(WebSound, OnlyTheFirstUnheardToneIsWaitedFor) {
    SoundFeed feed;
    feed.feed(1000, 0, false);
    EXPECT_DOUBLE_EQ(feed.toneAsked(1100, 400), 1100 + kToneLeadMs);
    EXPECT_DOUBLE_EQ(feed.toneAsked(1140, 500), 1140 + kToneLeadMs);
    expectFeeds(feed, {{1200, 0, true, blocks(1130, 9)}}, "from the first");
    // Once started, the tones are the stream's own: a later stall forgets them.
    expectFeeds(feed, {{2000, 0, true, blocks(2000, 2)}}, "a stall after");
}

// What the lead is for: however the feeds fall, a tone asked for between two of
// them still starts after everything sent so far.
TEST(WebSound, EveryToneAskedForLiesAheadOfAllThatWasSent) {
    SoundFeed feed;
    double sentUntilMs = 0;
    for (double now = 1000; now < 3000; now += 0.7 + std::fmod(now * 7.3, 9.0)) {
        if (auto stretch = feed.feed(now, 0, true))
            sentUntilMs = stretch->atMs + static_cast<double>(stretch->samples) / 48.0;
        EXPECT_GE(feed.toneAsked(now, 400), sentUntilMs) << "at " << now;
    }
}

TEST(WebSound, TheDeviceIsNeededUnlessTheProgramWaitsForAKeyWithNothingQueued) {
    EXPECT_TRUE(SoundFeed::deviceNeeded(false, false));
    EXPECT_TRUE(SoundFeed::deviceNeeded(true, false));
    EXPECT_TRUE(SoundFeed::deviceNeeded(true, true));
    EXPECT_FALSE(SoundFeed::deviceNeeded(false, true));
}

}  // namespace
