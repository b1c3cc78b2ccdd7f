// What both systems' replacement of a file shares (see replace_file_parts.h).
#include "platform/output/replace_file_parts.h"

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/system.h"

namespace platform::replace_parts {

namespace {

namespace fs = std::filesystem;
using NameView = std::basic_string_view<fs::path::value_type>;

fs::path temporaryStem(const fs::path& baseName) {
    fs::path stem = ".";
    stem += baseName;
    stem += ".new-";
    return stem;
}

// Takes the digits at the start of `text` off it; nothing when there are none
// or they make too big a number.
std::optional<long> takeNumber(NameView& text) {
    long number = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        int digit = static_cast<int>(text[digits] - '0');
        if (number > (LONG_MAX - digit) / 10) return std::nullopt;
        number = number * 10 + digit;
    }
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    return number;
}

}  // namespace

fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

fs::path temporaryName(const fs::path& file, long process, int attempt) {
    fs::path name = temporaryStem(file.filename());
    name += std::to_string(process) + "-" + std::to_string(attempt);
    return folderOf(file) / name;
}

long temporaryMaker(const fs::path& name, const fs::path& baseName) {
    const fs::path stem = temporaryStem(baseName);
    NameView rest = name.native();
    if (!rest.starts_with(stem.native())) return 0;
    rest.remove_prefix(stem.native().size());
    auto process = takeNumber(rest);
    if (!process || !rest.starts_with('-')) return 0;
    rest.remove_prefix(1);
    if (!takeNumber(rest) || !rest.empty()) return 0;
    return *process;
}

void removeStaleTemporaries(const fs::path& file) {
    const fs::path baseName = file.filename();
    const long self = currentProcess();
    std::error_code error;
    for (fs::directory_iterator entry(folderOf(file), error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& name = entry->path();
        long maker = temporaryMaker(name.filename(), baseName);
        if (maker == 0 || maker == self || processIsAlive(maker)) continue;
        int ignored = 0;
        std::error_code notRemoved;
        if (entryKind(name, ignored) == EntryKind::regular) fs::remove(name, notRemoved);
    }
}

}  // namespace platform::replace_parts
