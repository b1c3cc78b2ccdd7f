// The pacing log (see pace_log.h).
#include "platform/pacing/pace_log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/forms/message_text.h"
#include "platform/system/system.h"

namespace platform {

namespace {

// Some 2,500 lines: a write every half minute of a match, none per line.
constexpr std::size_t kBufferBytes = 64 * 1024;
// A line of three numbers of any size, so that none is ever cut: each a sign,
// every digit a double can have before the point, the point and three decimals.
constexpr std::size_t kLongestNumber = 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + 3;
constexpr std::size_t kLongestLine = 3 * kLongestNumber + 2 + 2;  // two spaces; the line feed and NUL
constexpr char kHeading[] = "# pacing log: start_ms asked_ms returned_ms\n";

// The log of the run, if one is kept: a run keeps one at most.
std::atomic<PaceLog*> gOpenLog{nullptr};

std::string variableOf(const ProgramInfo& program) { return std::string(program.module) + "_PACE_LOG"; }

}  // namespace

std::unique_ptr<PaceLog> PaceLog::open(const std::string& path, const ProgramInfo& program, std::string& error) {
    // Binary: the same bytes on every system, no CR LF where the tools read LF.
    // Only a regular file: a pipe would hold the program up at start.
    std::FILE* file = openRegularFileToAppend(pathOfUtf8(path));
    if (!file) {
        error = "cannot open " + escapedForMessage(path) + ": " +
                (errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<PaceLog>(new PaceLog(file, std::string(program.name)));
}

std::unique_ptr<PaceLog> PaceLog::fromEnvironment(const ProgramInfo& program) {
    const char* path = environmentValue(variableOf(program).c_str());
    if (!path || !*path) return nullptr;
    std::string error;
    auto log = open(path, program, error);
    if (!log)
        std::fprintf(stderr, "%.*s: no pacing log kept (%s)\n", int(program.name.size()), program.name.data(),
                     error.c_str());
    return log;
}

// The lines gather in the log's own buffer rather than the stream's, so that
// what a short write left in the file is known and can be cut back to whole
// lines.
PaceLog::PaceLog(std::FILE* file, std::string programName)
    : file_(file), programName_(std::move(programName)), buffer_(new char[kBufferBytes]) {
    std::setvbuf(file_, nullptr, _IONBF, 0);
    put(kHeading, sizeof kHeading - 1);
    gOpenLog = this;
}

void PaceLog::writeOutBeforeAbruptEnd() {
    if (PaceLog* log = gOpenLog.exchange(nullptr)) log->writeOut();
}

PaceLog::~PaceLog() {
    PaceLog* self = this;
    gOpenLog.compare_exchange_strong(self, nullptr);
    writeOut();
    if (std::fclose(file_) != 0 && failure_ == 0) failure_ = errno;
    if (failure_ != 0)
        std::fprintf(stderr, "%s: pacing log not written in full: %s\n", programName_.c_str(),
                     std::strerror(failure_));
}

void PaceLog::add(double startMs, double askedMs, double returnedMs) {
    char line[kLongestLine];
    int length = std::snprintf(line, sizeof line, "%.3f %.3f %.3f\n", startMs, askedMs, returnedMs);
    put(line, static_cast<std::size_t>(length));
}

void PaceLog::put(const char* line, std::size_t length) {
    if (used_ + length > kBufferBytes) writeOut();
    std::memcpy(buffer_.get() + used_, line, length);
    used_ += length;
}

// A write that comes up short leaves the file as it was plus the whole lines
// that made it: a cut line would be read as other numbers or refused. Nothing
// is written after it, so that the log has no gap in it either.
void PaceLog::writeOut() {
    const std::size_t length = std::exchange(used_, 0);
    if (length == 0 || failure_ != 0) return;
    std::uintmax_t sizeBefore = 0;
    const int sizeUnknown = openFileSize(file_, sizeBefore);
    errno = 0;
    const std::size_t written = std::fwrite(buffer_.get(), 1, length, file_);
    if (written == length) return;
    failure_ = errno != 0 ? errno : EIO;
    std::size_t whole = written;
    while (whole > 0 && buffer_[whole - 1] != '\n') --whole;
    if (sizeUnknown == 0) cutOpenFile(file_, sizeBefore + whole);
}

}  // namespace platform
