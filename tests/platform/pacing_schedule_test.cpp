// Runs of pacing loops over a backend whose sleeps return late now and then,
// as a real system's do, or whose timer cannot wake sooner than a step after a
// sleep began, as a browser's chained timers cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/services/platform.h"
#include "support/fake_backend.h"

namespace {

// Each sleep returns as late as the next value given, then on time; one that
// sleeps at all lasts at least `timerStepMs`.
class LateBackend : public testing_support::FakeBackend {
public:
    std::deque<double> lateMs;
    double timerStepMs = 0;
    void sleepUntil(double deadlineMs) override {
        if (deadlineMs > now) now = std::max(deadlineMs, now + timerStepMs);
        if (lateMs.empty()) return;
        now += lateMs.front();
        lateMs.pop_front();
    }
};

void expectLengths(const std::vector<double>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-9) << "loop " << i;
}

class PacingRun : public ::testing::Test {
protected:
    LateBackend backend;
    platform::Platform io{backend, "RALLY"};

    // How long each pacing loop of `counts` lasted, with `workMs` of the
    // program's own work before each.
    std::vector<double> lengths(const std::vector<double>& counts, double workMs = 0) {
        std::vector<double> result;
        for (double count : counts) {
            backend.now += workMs;
            const double start = backend.now;
            io.pacingLoop(count);
            result.push_back(backend.now - start);
        }
        return result;
    }
};

TEST_F(PacingRun, ALateReturnIsMadeUpByTheLoopsThatFollow) {
    struct Case {
        std::deque<double> lateMs;
        std::vector<double> counts;
        double workMs;
        std::vector<double> lengthsMs;
    };
    const Case cases[] = {
        {{}, {400, 400}, 0, {10, 10}},
        {{3}, {400, 400, 400}, 0, {13, 7, 10}},
        {{3}, {400, 400}, 2, {13, 7}},            // the work between is not made up
        {{4}, {100, 100, 100}, 0, {6.5, 0, 1}},  // more than one loop: carried on
        {{25}, {400, 400, 400}, 0, {35, 0, 10}},  // at most 10 ms is made up
        {{990}, {400, 400, 400}, 0, {1000, 0, 10}},  // a stall: no more of it
        {{0, 3, 0}, {400, 400, 400}, 0.5, {10, 13, 7}},
    };
    for (const Case& c : cases) {
        backend.lateMs = c.lateMs;
        backend.now += 1000;  // a run of its own
        expectLengths(lengths(c.counts, c.workMs), c.lengthsMs);
    }
}

// A backend that ends some sleeps early, making up lateness of its own (the
// browser's does): the run keeps to its timeline, never more than one
// lateness away from it, instead of making up each lateness twice.
TEST_F(PacingRun, AnEarlyReturnIsGivenBackSoTheRunKeepsItsTimeline) {
    backend.now = 1000;
    for (int i = 0; i < 50; ++i) {
        backend.lateMs.push_back(4);
        backend.lateMs.push_back(-4);
    }
    for (int frame = 1; frame <= 100; ++frame) {
        io.pacingLoop(400);
        EXPECT_NEAR(backend.now, 1000 + 10.0 * frame, 4 + 1e-9) << "frame " << frame;
    }
}

TEST_F(PacingRun, AWhileSpentElsewhereEndsTheRun) {
    struct Case {
        double elsewhereMs;
        double lengthMs;
    };
    const Case cases[] = {
        {60, 10},  // a key wait, say: afresh
        {40, 7},   // still the run
        {7, 7},
        {0, 7},
    };
    for (const Case& c : cases) {
        backend.now += 1000;  // a run of its own
        backend.lateMs = {3};
        lengths({400});
        expectLengths(lengths({400}, c.elsewhereMs), {c.lengthMs});
    }
}

// A run of short pacing loops keeps its average pace over a timer that wakes
// no sooner than a step after each sleep began: the loops after a long sleep
// end that much sooner, some at once.
TEST_F(PacingRun, ARunKeepsItsPaceUnderAClampedTimer) {
    struct Case {
        double count;
        int loops;
        double timerStepMs;
        double withinMs;
    };
    const Case cases[] = {
        {100, 400, 4.0, 5},    // the title wipe at delay 400: 400 pauses of 2.5 ms, chained timers
        {400, 100, 10.7, 11},  // frames of 10 ms on a coarse timer
        {400, 100, 0, 0},
    };
    for (const Case& c : cases) {
        backend.now += 1000;  // a run of its own
        backend.timerStepMs = c.timerStepMs;
        const double start = backend.now;
        for (int i = 0; i < c.loops; ++i) io.pacingLoop(c.count);
        EXPECT_NEAR(backend.now - start, 1000.0, c.withinMs + 1e-9) << c.timerStepMs << " ms steps";
    }
}

TEST_F(PacingRun, LoopsOfNoIterationsNeitherOweNorPay) {
    backend.lateMs = {3};
    expectLengths(lengths({400, 0.5, 0, 400}), {13, 0, 0, 7});
}

TEST_F(PacingRun, OnTimeSleepsKeepEveryLoopAtItsLength) {
    expectLengths(lengths({400, 100, 401.9, 1}, 0.25), {10, 2.5, 10.025, 0.025});
}

}  // namespace
