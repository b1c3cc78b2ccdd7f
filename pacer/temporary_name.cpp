// The temporaries' names (see temporary_name.h).
#include "pacer/temporary_name.h"

#include <charconv>

namespace pacer {

namespace {

// Takes the digits at the start of `text` off it; false when there are none.
bool takeNumber(std::string_view& text, long& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

std::string temporaryStem(const std::string& baseName) { return "." + baseName + ".new-"; }

long temporaryMaker(std::string_view name, const std::string& baseName) {
    std::string stem = temporaryStem(baseName);
    if (!name.starts_with(stem)) return 0;
    name.remove_prefix(stem.size());
    long pid = 0, attempt = 0;
    if (!takeNumber(name, pid) || !name.starts_with('-')) return 0;
    name.remove_prefix(1);
    if (!takeNumber(name, attempt) || !name.empty()) return 0;
    return pid > 0 ? pid : 0;
}

}  // namespace pacer
