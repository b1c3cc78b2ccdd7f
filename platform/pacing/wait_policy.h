// When a backend stops to wait between the program's calls. A key loop that
// spins - polled() calls closer together than kSpinGapMs with nothing else
// between them - naps until a key comes, or it would burn the processor; and
// work that neither sleeps nor waits for a key is overdue for a wait once it
// has gone on for a while (the backend then shows its picture, or lets its host
// in, since no key could arrive otherwise). Pure: it is told the times, and the
// backend does the waiting.
#pragma once

namespace platform {

inline constexpr double kSpinGapMs = 1.0;

class WaitPolicy {
public:
    // `longestBusyMs`: how long the program may go on without a wait before it
    // is overdue for one.
    explicit WaitPolicy(double longestBusyMs) : longestBusyMs_(longestBusyMs) {}

    // Whether a poll at `nowMs` is a key loop spinning; never while key events
    // are at hand (`keysWaiting`), which the loop has yet to take.
    bool spinning(double nowMs, bool keysWaiting = false) const;
    // Whether the program has gone on without a wait for longestBusyMs or more.
    bool overdue(double nowMs) const;

    // A poll was served, and ended at `nowMs`; `waited`: it napped or let the
    // host in.
    void polled(double nowMs, bool waited);
    // Any other wait (a sleep, an idle) ended at `nowMs`: the next poll starts
    // a run afresh.
    void waited(double nowMs);

private:
    double longestBusyMs_;
    bool lastCallWasPoll_ = false;
    double lastPollMs_ = 0;
    double waitedAtMs_ = 0;
};

}  // namespace platform
