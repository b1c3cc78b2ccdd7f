// The browser's tones: when each one the program asks for is handed to the
// page's oscillators, when it sounds and for how long, how the tones asked for
// while the device starts are played late, and when the device is needed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/web/sound_feed.h"

namespace {

using platform::web::kToneLeadMs;
using platform::web::PlayedTone;
using platform::web::SoundFeed;

void expectTones(const std::vector<PlayedTone>& got, const std::vector<PlayedTone>& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].atMs, expected[i].atMs) << what << ", tone " << i;
        EXPECT_DOUBLE_EQ(got[i].lengthMs, expected[i].lengthMs) << what << ", tone " << i;
        EXPECT_DOUBLE_EQ(got[i].frequencyHz, expected[i].frequencyHz) << what << ", tone " << i;
    }
}

// The times lie past the first 250 ms of the clock, where a device's start
// would be taken for a late one.
TEST(WebSound, AToneAskedForWhileTheDevicePlaysIsHandedOverOnceAndWholeAfterTheLead) {
    SoundFeed feed;
    expectTones(feed.feed(1000, true), {}, "nothing asked");
    EXPECT_DOUBLE_EQ(feed.toneAsked(1100, 50, 400), 1100 + kToneLeadMs);
    expectTones(feed.feed(1101, true), {{1130, 50, 400}}, "asked");
    expectTones(feed.feed(1102, true), {}, "handed over already");
}

// However the feeds fall after a tone is asked for, within the lead it is
// still handed over whole at its own time.
TEST(WebSound, EveryToneAskedForWhileTheDevicePlaysSoundsAtItsOwnTime) {
    SoundFeed feed;
    feed.feed(1000, true);
    for (double now = 1000; now < 3000; now += 40 + std::fmod(now * 7.3, 9.0)) {
        const double soundsAtMs = feed.toneAsked(now, 35, 300);
        expectTones(feed.feed(now + std::fmod(now, 29.0), true), {{soundsAtMs, 35, 300}}, "a tone");
    }
}

TEST(WebSound, SilenceAndWhatNoOneHearsAreHandedOverAsSilenceAndEmptyTonesNotAtAll) {
    struct Case {
        const char* what;
        double durationMs;
        double hz;
        std::vector<PlayedTone> expected;
    };
    const Case cases[] = {
        {"a tone", 40, 440, {{1130, 40, 440}}},
        {"silence", 40, 0, {{1130, 40, 0}}},
        {"above hearing", 40, 25000, {{1130, 40, 0}}},
        {"no frequency at all", 40, std::nan(""), {{1130, 40, 0}}},
        {"negative", 40, -5, {{1130, 40, 0}}},
        {"no length", 0, 440, {}},
        {"a negative length", -3, 440, {}},
        {"an endless length", INFINITY, 440, {}},
    };
    for (const Case& c : cases) {
        SoundFeed feed;
        feed.feed(1000, true);
        feed.toneAsked(1100, c.durationMs, c.hz);
        expectTones(feed.feed(1100, true), c.expected, c.what);
    }
}

TEST(WebSound, TonesWaitWhileTheDeviceDoesNotPlay) {
    SoundFeed feed;
    feed.feed(1000, false);
    feed.toneAsked(1100, 100, 400);
    EXPECT_TRUE(feed.tonesWaiting());
    expectTones(feed.feed(1110, false), {}, "stopped");
    EXPECT_TRUE(feed.tonesWaiting());
    expectTones(feed.feed(1120, true), {{1130, 100, 400}}, "started before the tone");
    EXPECT_FALSE(feed.tonesWaiting());
}

// A tone that came while the device was starting is played from its start,
// late, if that is recent enough; else only what is left of it sounds.
TEST(WebSound, AToneAskedForWhileTheDeviceStartsIsPlayedLateIfRecent) {
    struct Case {
        const char* what;
        double toneStartMs;
        double durationMs;
        double hz;
        bool runningBefore;
        double startedAtMs;
        std::vector<PlayedTone> expected;
    };
    const Case cases[] = {
        {"a recent tone", 1100, 100, 400, false, 1200, {{1200, 100, 400}}},
        {"a tone of 250 ms ago exactly", 1100, 100, 400, false, 1380, {{1380, 100, 400}}},
        {"an older tone", 1100, 300, 400, false, 1381, {{1381, 49, 400}}},
        {"an older tone, over", 1100, 100, 400, false, 1381, {}},
        {"a silence", 1100, 100, 0, false, 1200, {{1200, 30, 0}}},
        {"a tone ahead of now", 1300, 100, 400, false, 1200, {{1330, 100, 400}}},
        {"a tone asked for while it ran", 1100, 100, 400, true, 1200, {{1200, 30, 400}}},
    };
    for (const Case& c : cases) {
        SoundFeed feed;
        feed.feed(1050, c.runningBefore);
        feed.toneAsked(c.toneStartMs, c.durationMs, c.hz);
        expectTones(feed.feed(c.startedAtMs, true), c.expected, c.what);
    }
}

// The tones after a late one keep their places behind it, until one can sound
// at its own time without cutting into the one before.
TEST(WebSound, TheTonesStayLateOnlyWhileTheyWouldCutIntoTheOneBefore) {
    SoundFeed feed;
    feed.feed(1050, false);
    feed.toneAsked(1100, 100, 400);  // 1130 to 1230
    feed.toneAsked(1200, 100, 500);  // 1230 to 1330
    expectTones(feed.feed(1180, true), {{1180, 100, 400}, {1280, 100, 500}}, "started 50 ms late");
    feed.toneAsked(1260, 100, 600);  // 1290: before 1380, where the one before ends now
    expectTones(feed.feed(1260, true), {{1340, 100, 600}}, "still late");
    feed.toneAsked(1500, 50, 700);  // 1530: after 1440
    expectTones(feed.feed(1500, true), {{1530, 50, 700}}, "on time again");
    feed.toneAsked(1560, 50, 800);
    expectTones(feed.feed(1560, true), {{1590, 50, 800}}, "and on time after");
}

// A tone ends the one before it: what is queued lasts as long as the last one.
TEST(WebSound, TonesAreQueuedUntilTheLastOneAskedForEnds) {
    SoundFeed feed;
    feed.feed(1000, true);
    EXPECT_FALSE(feed.tonesQueued(1000));
    feed.toneAsked(1000, 500, 400);  // 1030 to 1530
    EXPECT_TRUE(feed.tonesQueued(1500));
    feed.toneAsked(1010, 20, 0);  // 1040 to 1060, ending the one before
    feed.feed(1010, true);
    EXPECT_TRUE(feed.tonesQueued(1059));
    EXPECT_FALSE(feed.tonesQueued(1060));
    // Played late, it lasts as long as it is late.
    feed.feed(1100, false);
    feed.toneAsked(1100, 100, 400);  // 1130 to 1230, but from 1200
    feed.feed(1200, true);
    EXPECT_TRUE(feed.tonesQueued(1299));
    EXPECT_FALSE(feed.tonesQueued(1300));
}

TEST(WebSound, TheDeviceIsNeededUnlessTheProgramWaitsForAKeyWithNothingQueued) {
    EXPECT_TRUE(SoundFeed::deviceNeeded(false, false));
    EXPECT_TRUE(SoundFeed::deviceNeeded(true, false));
    EXPECT_TRUE(SoundFeed::deviceNeeded(true, true));
    EXPECT_FALSE(SoundFeed::deviceNeeded(false, true));
}

}  // namespace
