// The files a headless run leaves in its out folder. None of them is ever
// written through a link or into a pipe that someone placed under its name, and
// none is left broken: a failing write ends the run with OutputFailure, whose
// message names the file and the cause.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::headless {

class OutputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Puts `content` in the file at `path`, whole (platform/output/replace_file.h):
// a file that was there keeps its old content when that fails, and no
// temporary is left. A link or anything but a regular file under the name is
// refused.
void writeOutFile(const std::filesystem::path& path, std::string_view content);

// A log file of lines, each written out as it is added. A line that cannot be
// written in full removes the file and throws.
class OutLog {
public:
    // Starts the log at `path` empty; throws OutputFailure when it cannot.
    explicit OutLog(std::filesystem::path path);
    ~OutLog();
    OutLog(const OutLog&) = delete;
    OutLog& operator=(const OutLog&) = delete;

    void add(std::string_view line);
    // Whether a line failed: nothing more is written then.
    bool broken() const { return file_ == nullptr; }

private:
    [[noreturn]] void fail(int error);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

}  // namespace platform::headless
