// Sleeping to a point of the monotonic clock, in the system's most precise way.
#pragma once

#include <ctime>

namespace platform {

// Returns once CLOCK_MONOTONIC has reached `target`, or a little after.
void sleepToMonotonic(const timespec& target);

}  // namespace platform
