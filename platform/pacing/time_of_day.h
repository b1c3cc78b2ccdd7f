// The time of day on the system clock, for the backends that keep real time.
#pragma once

namespace platform {

// Seconds since the last local midnight, with the fraction of the second to the
// millisecond or finer, as the system clock gives it.
double localSecondsSinceMidnight();

}  // namespace platform
