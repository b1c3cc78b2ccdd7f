// The time of day on the system clock (see time_of_day.h).
#include "platform/pacing/time_of_day.h"

#include <chrono>
#include <ctime>

#include "platform/system/system.h"

namespace platform {

// The calendar takes whole seconds: the clock is cut to its second first, so
// that the fraction left over always lies in [0, 1) whichever way the system
// rounds a time to time_t.
double localSecondsSinceMidnight() {
    using std::chrono::system_clock;
    const system_clock::time_point now = system_clock::now();
    const auto second = std::chrono::floor<std::chrono::seconds>(now);
    const std::tm local = localTime(system_clock::to_time_t(second));
    const double fraction = std::chrono::duration<double>(now - second).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace platform
