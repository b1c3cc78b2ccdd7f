// The router helper's process on Windows (router_gateway.h): this program
// started again by the host (router_door_windows.cpp), its pipes the standard
// input and output. Its memory is bounded by a job object of its own (64 MiB
// more than it has at the start), and a watch thread ends the process when an
// exchange with the router outlasts its deadline, as POSIX's alarm does.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/net/router_gateway.h"

namespace platform::net {
namespace {

using Clock = std::chrono::steady_clock;

// How much more memory than it had at the start the helper may take.
constexpr SIZE_T kMemoryAllowance = SIZE_T(64) << 20;
// How often the host's pipe is looked at, which cannot be waited on.
constexpr int kPipeLookMs = 20;

// The job's handle stays open for the process's life; without the flag to
// kill on close it never ends the helper by itself.
void limitMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return;
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = counters.PagefileUsage + kMemoryAllowance;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(job, GetCurrentProcess()))
        CloseHandle(job);
}

class PipeLink final : public HostLink {
public:
    PipeLink() : fromHost_(GetStdHandle(STD_INPUT_HANDLE)), toHost_(GetStdHandle(STD_OUTPUT_HANDLE)) {}

    bool receive(int ms, std::string& into) override {
        const auto giveUp = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
        for (;;) {
            DWORD waiting = 0;
            // Fails once the host's side is closed, the host ended or killed.
            if (!PeekNamedPipe(fromHost_, nullptr, 0, nullptr, &waiting, nullptr)) return false;
            if (waiting > 0) {
                char buffer[256];
                DWORD got = 0;
                if (!ReadFile(fromHost_, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) || got == 0)
                    return false;
                into.append(buffer, got);
                return true;
            }
            if (ms >= 0 && Clock::now() >= giveUp) return true;
            Sleep(kPipeLookMs);
        }
    }

    void send(const std::string& text) override {
        DWORD wrote = 0;
        WriteFile(toHost_, text.data(), DWORD(text.size()), &wrote, nullptr);
    }

private:
    HANDLE fromHost_, toHost_;
};

// The deadline of the exchange under way, if any, and the thread that ends
// the process when it passes.
class ExchangeWatch {
public:
    ExchangeWatch() { std::thread([this] { watch(); }).detach(); }

    void limit(unsigned seconds) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (seconds == 0)
                deadline_.reset();
            else
                deadline_ = Clock::now() + std::chrono::seconds(seconds);
        }
        changed_.notify_one();
    }

private:
    [[noreturn]] void watch() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            if (!deadline_) {
                changed_.wait(hold);
            } else if (Clock::now() >= *deadline_) {
                TerminateProcess(GetCurrentProcess(), 1);
            } else {
                changed_.wait_until(hold, *deadline_);
            }
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> deadline_;
};

}  // namespace

void limitExchange(unsigned seconds) {
    static ExchangeWatch watch;
    watch.limit(seconds);
}

void waitForSocket(int socket, int ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(SOCKET(socket), &readable);
    timeval wait{ms / 1000, (ms % 1000) * 1000};
    select(0, &readable, nullptr, nullptr, &wait);
}

int runRouterHelper(const std::vector<std::string>& arguments) {
    const RouterTimes times = routerTimesFromArguments(arguments);
    WSADATA sockets{};
    if (WSAStartup(MAKEWORD(2, 2), &sockets) != 0) return 1;
    limitMemory();
    PipeLink link;
    serveHost(link, times);
    WSACleanup();
    return 0;
}

}  // namespace platform::net
