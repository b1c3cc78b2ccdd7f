// When the browser backend hands control to the page while the program paces
// itself. Each hand-over costs the page a task (the program's stack unwound and
// rewound by Asyncify, a timer, the backend's hand-over of what changed), and
// on a slow phone that cost, hundreds of times a second, is what made the pace
// slip; yet the page shows a picture only at its display frames, and takes keys
// between its tasks. So while the program is ahead of its schedule the page is
// let in at most every kLetInGapMs: a sleep due sooner than that wakes late,
// and the pacing schedule makes it up in the loops that follow, which then
// find their deadlines passed. While the program is behind it catches up
// without letting the page in, until a display frame's time has gone by. Pure:
// it is told the times, and the backend does the waiting.
#pragma once

#include <limits>

namespace platform::web {

// Four times a display frame: each frame finds the program asleep with its
// latest picture, a key reaches it within one frame, and what is left over
// of the last late wake of a run (what a slow page adds to this gap) stays
// under 1 % of a title wipe at 4x throttling; at 8 ms it came to 1.0 %.
inline constexpr double kLetInGapMs = 4.0;
// A program behind its schedule lets the page in after this long all the same
// (a display frame), so that pictures and keys keep coming.
inline constexpr double kLongestAwayMs = 16.0;
// How late a sleep may wake here in the ordinary run of things: the let-in
// gap, then the page's own frame before the timer's task, which on a phone 8
// times slower than a desktop takes 10 to 25 ms. The pacing schedule makes up
// this much of a late wake (Backend::lateWakeAllowanceMs).
inline constexpr double kPageLateWakeMs = 40.0;

struct PageWait {
    bool letIn = false;  // hand control to the page,
    double untilMs = 0;  // and have it back no sooner than this
};

class PagePacing {
public:
    // A sleep to `deadlineMs` that begins at `nowMs`. `hurry`: the page has
    // something to take at once (tones waiting for the sound device), so the
    // sleep ends at its deadline.
    PageWait sleep(double nowMs, double deadlineMs, bool hurry) const;
    // The page was let in (by a sleep, a poll's nap or an idle wait) and gave
    // control back at `nowMs`.
    void letIn(double nowMs) { letInMs_ = nowMs; }

private:
    double letInMs_ = -std::numeric_limits<double>::infinity();
};

}  // namespace platform::web
