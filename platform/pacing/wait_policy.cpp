// When a backend stops to wait between the program's calls (see wait_policy.h).
#include "platform/pacing/wait_policy.h"

namespace platform {

bool WaitPolicy::spinning(double nowMs, bool keysWaiting) const {
    return lastCallWasPoll_ && nowMs - lastPollMs_ < kSpinGapMs && !keysWaiting;
}

bool WaitPolicy::overdue(double nowMs) const { return nowMs - waitedAtMs_ >= longestBusyMs_; }

void WaitPolicy::polled(double nowMs, bool waited) {
    lastCallWasPoll_ = true;
    lastPollMs_ = nowMs;
    if (waited) waitedAtMs_ = nowMs;
}

void WaitPolicy::waited(double nowMs) {
    lastCallWasPoll_ = false;
    waitedAtMs_ = nowMs;
}

}  // namespace platform
