// Sleeping to an absolute time, so that a sleep interrupted by a signal
// resumes towards the same point.
#include "platform/window/precise_sleep.h"

#include <cerrno>

namespace platform {

void sleepToMonotonic(const timespec& target) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
    }
}

}  // namespace platform
