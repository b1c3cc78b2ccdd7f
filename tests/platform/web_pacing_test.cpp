// When the browser backend lets the page in while the program paces itself
// (platform/web/page_pacing.h): the rule on its own, then runs of pacing loops
// on a simulated slow page whose display frames hold the program's timer back,
// kept on time by the pacing schedule as the browser backend would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/services/platform.h"
#include "platform/web/page_pacing.h"
#include "support/fake_backend.h"

namespace {

using platform::kPacingIterationMs;
using platform::web::kLetInGapMs;
using platform::web::kLongestAwayMs;
using platform::web::PagePacing;

TEST(PagePacing, LetsThePageInOnlyAsOftenAsItNeeds) {
    struct Case {
        const char* what;
        double letInMs, nowMs, deadlineMs;
        bool hurry;
        bool letIn;
        double untilMs;
    };
    const Case cases[] = {
        {"ahead by more than the gap: to the deadline", 0, 0, 10, false, true, 10},
        {"ahead by less than the gap: woken late", 100, 100, 102.5, false, true, 100 + kLetInGapMs},
        {"ahead, long after the last let-in: to the deadline", 0, 100, 102.5, false, true, 102.5},
        {"ahead with tones waiting: to the deadline", 100, 100, 102.5, true, true, 102.5},
        {"behind, within a frame of the last let-in: not at all", 100, 110, 105, false, false, 110},
        {"behind, a frame after the last let-in: a moment", 100, 100 + kLongestAwayMs, 105, false, true,
         100 + kLongestAwayMs},
        {"behind and never let in: a moment", -std::numeric_limits<double>::infinity(), 5, 5, false, true, 5},
    };
    for (const Case& c : cases) {
        PagePacing pacing;
        pacing.letIn(c.letInMs);
        const platform::web::PageWait wait = pacing.sleep(c.nowMs, c.deadlineMs, c.hurry);
        EXPECT_EQ(wait.letIn, c.letIn) << c.what;
        if (wait.letIn) {
            EXPECT_DOUBLE_EQ(wait.untilMs, c.untilMs) << c.what;
        }
    }
}

constexpr double kDisplayFrameMs = 1000.0 / 60;

// A page as a slow phone's: its timers wake at whole milliseconds, and each
// display frame's own work (`frameWorkMs`) holds back a timer that falls due
// meanwhile. The program's own work takes `workMs` before each sleep.
class SlowPage : public testing_support::FakeBackend {
public:
    double frameWorkMs = 0;
    double workMs = 0;
    int letIns = 0;
    double longestBetweenLetInsMs = 0;

    double lateWakeAllowanceMs() const override { return platform::web::kPageLateWakeMs; }

    void sleepUntil(double deadlineMs) override {
        now += workMs;
        const platform::web::PageWait wait = pacing_.sleep(now, deadlineMs, false);
        if (!wait.letIn) return;
        longestBetweenLetInsMs = std::max(longestBetweenLetInsMs, now - lastLetInMs_);
        ++letIns;
        double wake = std::ceil(std::max(now, wait.untilMs));
        const double frameStart = std::floor(wake / kDisplayFrameMs) * kDisplayFrameMs;
        if (wake < frameStart + frameWorkMs) wake = frameStart + frameWorkMs;
        now = wake;
        lastLetInMs_ = now;
        pacing_.letIn(now);
    }

private:
    PagePacing pacing_;
    double lastLetInMs_ = 0;
};

struct PacedRun {
    const char* what;
    double count;  // of each pacing loop
    int loops;
    double frameWorkMs;
};

// The title wipe's rows (400 x pacingLoop(100), 2.5 ms each at the default
// delay) and a match's steps (pacingLoop(400), 10 ms), on a desktop's page
// and on pages whose frames take as long as a phone 4, 8 and 12 times slower
// spends on them.
constexpr PacedRun kRuns[] = {
    {"wipe, desktop", 100, 400, 0.5}, {"wipe, 4x", 100, 400, 6},      {"wipe, 8x", 100, 400, 12},
    {"wipe, 12x", 100, 400, 20},      {"match, desktop", 400, 300, 0.5}, {"match, 4x", 400, 300, 6},
    {"match, 8x", 400, 300, 12},      {"match, 12x", 400, 300, 20},
};

TEST(PagePacing, ARunOnASlowPageLastsWhatItAskedAndLetsThePageInOnlyAsOftenAsNeeded) {
    for (const PacedRun& run : kRuns) {
        SlowPage page;
        page.frameWorkMs = run.frameWorkMs;
        platform::Platform io{page, "RALLY"};
        const double askedMs = run.count * kPacingIterationMs * run.loops;
        const double start = page.now;
        for (int i = 0; i < run.loops; ++i) io.pacingLoop(run.count);
        const double lasted = page.now - start;
        // Only the last loop's lateness is left over: a let-in gap and a frame.
        EXPECT_GE(lasted, askedMs) << run.what;
        EXPECT_LE(lasted, askedMs + kLetInGapMs + run.frameWorkMs + 1) << run.what;
        // No more often than every let-in gap (or every loop, when loops are
        // longer), and often enough for a picture at every display frame.
        const double between = std::max(kLetInGapMs, run.count * kPacingIterationMs);
        EXPECT_LE(page.letIns, askedMs / between + 2) << run.what;
        EXPECT_LE(page.longestBetweenLetInsMs, kDisplayFrameMs + run.frameWorkMs + 1) << run.what;
    }
}

TEST(PagePacing, AProgramBehindItsScheduleCatchesUpLettingThePageInOnceAFrame) {
    // Each row of the wipe takes the program 3 ms of its own, beyond its 2.5 ms.
    SlowPage page;
    page.workMs = 3;
    platform::Platform io{page, "RALLY"};
    for (int i = 0; i < 400; ++i) io.pacingLoop(100);
    EXPECT_LE(page.letIns, page.now / kLongestAwayMs + 1);
    EXPECT_GE(page.letIns, page.now / (kLongestAwayMs + page.workMs) - 1);
    EXPECT_LE(page.longestBetweenLetInsMs, kLongestAwayMs + page.workMs);
}

}  // namespace
