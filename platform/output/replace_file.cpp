// What both systems' replacement of a file shares (see replace_file_parts.h),
// and replaceFile, which is its two steps one after the other.
#include "platform/output/replace_file.h"

#include "platform/output/replace_file_parts.h"

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/system/system.h"

namespace platform::replace_parts {

using NameView = std::basic_string_view<std::filesystem::path::value_type>;

namespace {

namespace fs = std::filesystem;

// Both the making and the reading of a temporary's name start from this stem, so the two can't
// drift apart: "a.txt" gives ".a.txt.new-".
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
        // Tested before multiplying, since signed overflow is undefined. With a 32-bit long,
        // 214748364 may still take a 7, giving LONG_MAX itself, but not an 8.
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

// The whole name must match: ".a.txt.new-412-3" for "a.txt" leaves "412-3" after the stem and
// gives 412, while a missing number or anything after the 3 gives 0. A process number of 0
// therefore also counts as no temporary.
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
    // The qualification is needed: inside this namespace the one-argument function of the same
    // name hides the outer one.
    platform::removeStaleTemporaries(folderOf(file),
                                     [&](const fs::path&, const fs::path& fileName) { return fileName == baseName; });
}

}  // namespace platform::replace_parts

namespace platform {

std::optional<std::filesystem::path> fileOfTemporary(const std::filesystem::path& name) {
    using replace_parts::NameView;
    const NameView text = name.native();
    const std::filesystem::path marker = ".new-";
    // The last marker is the one that counts, since the file's own name may hold another:
    // ".a.new-1-2.new-7-0" belongs to "a.new-1-2".
    const std::size_t at = text.rfind(marker.native());
    // A marker at 1 would leave an empty file name between the dot and it.
    if (text.size() < 2 || text[0] != '.' || at == NameView::npos || at < 2) return std::nullopt;
    std::filesystem::path fileName = text.substr(1, at - 1);
    if (replace_parts::temporaryMaker(name, fileName) == 0) return std::nullopt;
    return fileName;
}

void removeStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(const std::filesystem::path& temporary,
                                                     const std::filesystem::path& fileName)>& wanted) {
    namespace fs = std::filesystem;
    const long self = currentProcess();
    std::error_code error;
    // A folder that cannot be opened or read further ends the loop quietly, as neither form with
    // `error` throws.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        const fs::path name = path.filename();
        auto fileName = fileOfTemporary(name);
        if (!fileName) continue;
        long maker = replace_parts::temporaryMaker(name, *fileName);
        // This process's own temporaries may still be being filled. A process number since reused
        // by a live process keeps its file for a later run. `wanted` is asked last, about ended
        // makers' files only.
        if (maker == self || processIsAlive(maker) || !wanted(path, *fileName)) continue;
        int ignored = 0;
        std::error_code notRemoved;
        if (entryKind(path, ignored) == EntryKind::regular) fs::remove(path, notRemoved);
    }
}

std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& path, std::string_view content,
                                          const ReplaceRules& rules) {
    auto prepared = prepareReplacement(path, content, rules);
    if (auto* failure = std::get_if<ReplaceFailure>(&prepared)) return *failure;
    // If this step fails, the temporary goes when `prepared` is destroyed on return.
    return std::get<PreparedReplacement>(prepared).putInPlace();
}

}  // namespace platform
