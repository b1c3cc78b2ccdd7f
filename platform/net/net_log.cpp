// The network log (net_log.h).
#include "platform/net/net_log.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/forms/message_text.h"
#include "platform/system/system.h"

namespace platform::net {
namespace {

// Enough for some minutes of frames before the buffer must grow.
constexpr std::size_t kReservedBytes = 4 << 20;

// The steady clock never steps when the system time is set, so differences between notes stay true
// durations.
double monotonicMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<NetLog> NetLog::fromEnvironment(const ProgramInfo& program) {
    const std::string variable = std::string(program.module) + "_NET_LOG";
    const char* path = environmentValue(variable.c_str());
    if (!path || !*path) return nullptr;
    return std::make_unique<NetLog>(path);
}

NetLog::NetLog(std::string path) : path_(std::move(path)) {
    // Reserved first, since the assignment below keeps the capacity and later notes append without
    // reallocating.
    lines_.reserve(kReservedBytes);
    lines_ = "# network log: clock_ms what number\n";
}

NetLog::~NetLog() {
    // Bytes, so that the log reads the same on every system; the name is
    // UTF-8, as the environment gave it.
    std::FILE* file = openRegularFileToAppend(pathOfUtf8(path_));
    if (!file) {
        std::fprintf(stderr, "network log %s: cannot be written\n", escapedForMessage(path_).c_str());
        return;
    }
    std::fwrite(lines_.data(), 1, lines_.size(), file);
    std::fclose(file);
}

void NetLog::note(const char* what, std::uint32_t number) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%.3f %s %u\n", monotonicMs(), what, unsigned(number));
    // snprintf returns the length it wanted, which may exceed the buffer, so at most the 63
    // characters really written are taken.
    if (length > 0) lines_.append(line, static_cast<std::size_t>(length) < sizeof line ? length : sizeof line - 1);
}

}  // namespace platform::net
