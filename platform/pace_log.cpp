// The pacing log (see pace_log.h).
#include "platform/pace_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/message_text.h"

namespace platform {

namespace {

// Some 2,500 lines: a write every half minute of a match, none per line.
constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

std::unique_ptr<PaceLog> PaceLog::open(const std::string& path, std::string& error) {
    // Binary: the same bytes on every system, no CR LF where the tools read LF.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = "cannot open " + escapedForMessage(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PaceLog>(new PaceLog(file));
}

std::unique_ptr<PaceLog> PaceLog::fromEnvironment(const char* program) {
    const char* path = std::getenv(kPaceLogVariable);
    if (!path || !*path) return nullptr;
    std::string error;
    auto log = open(path, error);
    if (!log) std::fprintf(stderr, "%s: no pacing log kept (%s)\n", program, error.c_str());
    return log;
}

PaceLog::PaceLog(std::FILE* file) : file_(file), buffer_(new char[kBufferBytes]) {
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferBytes);
    std::fputs("# pacing log: start_ms asked_ms returned_ms\n", file_);
}

PaceLog::~PaceLog() {
    if (std::fclose(file_) != 0)
        std::fprintf(stderr, "pacing log not written in full: %s\n", std::strerror(errno));
}

void PaceLog::add(double startMs, double askedMs, double returnedMs) {
    std::fprintf(file_, "%.3f %.3f %.3f\n", startMs, askedMs, returnedMs);
}

}  // namespace platform
