// The files a headless run leaves in its out folder. None of them is ever
// written through a link or into a pipe that someone placed under its name, and
// none is left broken: a failing write ends the run with OutputFailure, whose
// message names the file and the cause.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform::headless {

class OutputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name of the event log in the out folder.
inline constexpr const char* kLogName = "events.log";

// An output of the run that would land on a file that is not the run's to
// write: its path, and the shot it belongs to (empty for the event log).
struct OutputOverFile {
    std::filesystem::path path;
    std::string shot;
};

// The output in `folder` (the event log, or a file of one of `shotNames` or
// the temporary it is written through) that is the file `kept`, by any path: through links on either side, as
// another name of the same file, or as the name that a missing `kept` (or
// the missing file it links to) would be made under. Nothing when none is.
std::optional<OutputOverFile> outputOverFile(const std::filesystem::path& folder,
                                             const std::unordered_set<std::string_view>& shotNames,
                                             const std::filesystem::path& kept);

// Removes the temporaries of shots' files that runs no longer going on left in
// `folder`, whatever their shots' names, except one that is the file `kept`.
void removeStaleShotTemporaries(const std::filesystem::path& folder, const std::filesystem::path& kept);

// Puts each content in its file, whole (platform/output/replace_file.h), all
// of them or none: every file is made whole beside its name before any takes
// it, and when one cannot be, those already in place go again. A file that
// was there keeps its old content unless it was replaced and not removed, and
// no temporary is left. A link or anything but a regular file under a name is
// refused.
struct OutFile {
    std::filesystem::path path;
    std::string_view content;
};
void writeOutFiles(const std::vector<OutFile>& files);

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
