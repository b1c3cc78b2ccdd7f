// The pacing log: with MODULE_PACE_LOG=FILE set, MODULE being the program's
// (RALLY_PACE_LOG for rally), every pacing loop of the run appends one line to
// FILE - when it started on the program clock, how long it asked for and when
// it returned, in milliseconds:
//
//     # pacing log: start_ms asked_ms returned_ms
//     10412.118 2.500 10414.620
//
// so that the real pace of the game can be read from the game itself
// (tools/measure.sh). The lines gather in a large buffer and reach the file
// only when it is full and at the end of the run: writing them must not
// disturb the timing they record. A log that runs out of room keeps the whole
// lines that fitted, and nothing after them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/program.h"

namespace platform {

class PaceLog {
public:
    // Appends to `path`; nullptr, with the cause in `error`, when it cannot.
    // What goes wrong later is said on standard error, naming `program`.
    static std::unique_ptr<PaceLog> open(const std::string& path, const ProgramInfo& program, std::string& error);
    // From the program's variable; nullptr when it is unset or empty, or when
    // the file cannot be opened (which is said on standard error, naming the
    // program).
    static std::unique_ptr<PaceLog> fromEnvironment(const ProgramInfo& program);

    ~PaceLog();
    PaceLog(const PaceLog&) = delete;
    PaceLog& operator=(const PaceLog&) = delete;

    void add(double startMs, double askedMs, double returnedMs);

    // Writes out what the open log holds, for a program that must end at once
    // without winding down (its display connection cut): the log's destructor
    // would not run.
    static void writeOutBeforeAbruptEnd();

private:
    PaceLog(std::FILE* file, std::string programName);
    void put(const char* line, std::size_t length);
    void writeOut();

    std::FILE* file_;
    std::string programName_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    int failure_ = 0;  // the errno of the write that came up short, after which none is tried
};

}  // namespace platform
