// Windows has no absolute monotonic sleep (the one winpthreads offers fails at
// once, leaving the caller to spin), and Sleep() keeps to the scheduler's
// 15.6 ms tick. A high-resolution waitable timer wakes within a fraction of a
// millisecond of a relative due time, worked out from the monotonic clock.
#include "platform/window/precise_sleep.h"

#include <windows.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace platform {

namespace {

constexpr long long kNanosPerSecond = 1000000000LL;
constexpr long long kNanosPerTick = 100;  // the unit of a timer's due time

long long nanosOf(const timespec& time) { return time.tv_sec * kNanosPerSecond + time.tv_nsec; }

// One timer a thread, made on first use; systems before Windows 10 (1803)
// only have the coarse kind.
HANDLE threadTimer() {
    struct Timer {
        HANDLE handle;
        Timer() {
            handle = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
            if (!handle) handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
        ~Timer() {
            if (handle) CloseHandle(handle);
        }
    };
    thread_local Timer timer;
    return timer.handle;
}

}  // namespace

void sleepToMonotonic(const timespec& target) {
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long leftNanos = nanosOf(target) - nanosOf(now);
        if (leftNanos <= 0) return;
        HANDLE timer = threadTimer();
        LARGE_INTEGER due{};
        due.QuadPart = -((leftNanos + kNanosPerTick - 1) / kNanosPerTick);  // negative: relative
        if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            Sleep(static_cast<DWORD>(leftNanos / 1000000 + 1));
            continue;
        }
        WaitForSingleObject(timer, INFINITE);
    }
}

}  // namespace platform
