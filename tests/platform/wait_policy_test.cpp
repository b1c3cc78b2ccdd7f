// When a backend stops to wait: which polls are a key loop spinning, and when
// the program is overdue for a wait, over runs of polls, sleeps and idles.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pacing/wait_policy.h"

namespace {

using platform::WaitPolicy;

constexpr double kLongestBusyMs = 8;

// One of the backend's calls at `atMs`: a poll, with key events at hand or
// not, which naps when it is spinning (`expectSpinning`); or another wait.
struct Call {
    enum Kind { poll, pollWithKeys, wait } kind;
    double atMs;
    bool expectSpinning = false;
    bool expectOverdue = false;
};

struct Case {
    const char* what;
    std::vector<Call> calls;
};

TEST(WaitPolicy, SpinningAndOverdueOverRunsOfCalls) {
    const Case cases[] = {
        {"the first poll never spins", {{Call::poll, 0.1}}},
        {"polls closer than the gap spin",
         {{Call::poll, 0.1}, {Call::poll, 0.6, true}, {Call::poll, 1.5, true}}},
        {"a poll a gap or more after the last does not",
         {{Call::poll, 0.1}, {Call::poll, 1.1}, {Call::poll, 3.0}}},
        {"a sleep between polls starts the run afresh",
         {{Call::poll, 0.1}, {Call::wait, 0.3}, {Call::poll, 0.5}, {Call::poll, 0.7, true}}},
        {"keys at hand: not spinning, and the next poll goes by the last",
         {{Call::poll, 0.1}, {Call::pollWithKeys, 0.2}, {Call::poll, 0.3, true}}},
        {"busy polls are overdue once the longest busy time has gone by since the last wait",
         {{Call::wait, 1}, {Call::poll, 5}, {Call::poll, 7.9}, {Call::poll, 9, false, true},
          {Call::poll, 12, false, true}, {Call::wait, 13}, {Call::poll, 20}}},
        // A spinning poll naps: that is a wait, and the time starts again.
        {"a nap is a wait",
         {{Call::wait, 0}, {Call::poll, 7.5}, {Call::poll, 7.9, true}, {Call::poll, 10}, {Call::poll, 15.8},
          {Call::poll, 15.9, true, true}, {Call::poll, 20}}},
    };
    for (const Case& c : cases) {
        WaitPolicy waits(kLongestBusyMs);
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            const Call& call = c.calls[i];
            if (call.kind == Call::wait) {
                waits.waited(call.atMs);
                continue;
            }
            bool spinning = waits.spinning(call.atMs, call.kind == Call::pollWithKeys);
            EXPECT_EQ(spinning, call.expectSpinning) << c.what << ", call " << i;
            EXPECT_EQ(waits.overdue(call.atMs), call.expectOverdue) << c.what << ", call " << i;
            waits.polled(call.atMs, spinning);
        }
    }
}

// A poll that lets the host in (the browser's, when overdue) counts as a wait
// as a nap does; one that does not leaves the program overdue.
TEST(WaitPolicy, APollThatLetsTheHostInEndsTheBusyTime) {
    WaitPolicy waits(kLongestBusyMs);
    waits.waited(0);
    ASSERT_TRUE(waits.overdue(10));
    waits.polled(10, false);
    EXPECT_TRUE(waits.overdue(10.5));
    waits.polled(12, true);
    EXPECT_FALSE(waits.overdue(19.9));
    EXPECT_TRUE(waits.overdue(20));
}

}  // namespace
