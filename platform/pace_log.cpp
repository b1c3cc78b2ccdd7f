// The pacing log (see pace_log.h).
#include "platform/pace_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/message_text.h"
#include "platform/system.h"

namespace platform {

namespace {

// Some 2,500 lines: a write every half minute of a match, none per line.
constexpr std::size_t kBufferBytes = 64 * 1024;
// A line of three numbers of any size, so that none is ever cut: each a sign,
// every digit a double can have before the point, the point and three decimals.
constexpr std::size_t kLongestNumber = 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 3;
constexpr std::size_t kLongestLine = 3 * kLongestNumber + 2 + 2;  // two spaces; the line feed and NUL

std::string variableOf(const ProgramInfo& program) { return std::string(program.module) + "_PACE_LOG"; }

}  // namespace

std::unique_ptr<PaceLog> PaceLog::open(const std::string& path, std::string& error) {
    // Binary: the same bytes on every system, no CR LF where the tools read LF.
    std::FILE* file = openFile(pathOfUtf8(path), "ab");
    if (!file) {
        error = "cannot open " + escapedForMessage(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PaceLog>(new PaceLog(file));
}

std::unique_ptr<PaceLog> PaceLog::fromEnvironment(const ProgramInfo& program) {
    const char* path = environmentValue(variableOf(program).c_str());
    if (!path || !*path) return nullptr;
    std::string error;
    auto log = open(path, error);
    if (!log)
        std::fprintf(stderr, "%.*s: no pacing log kept (%s)\n", int(program.name.size()), program.name.data(),
                     error.c_str());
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

// Formatted apart and put in whole: the Windows C library's fprintf (under
// Wine at least) writes each line straight to the file, past the buffer.
void PaceLog::add(double startMs, double askedMs, double returnedMs) {
    char line[kLongestLine];
    std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", startMs, askedMs, returnedMs);
    std::fputs(line, file_);
}

}  // namespace platform
