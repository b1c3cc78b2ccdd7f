// The page's key events read (see page_keys.h).
#include "platform/web/page_keys.h"

#include <cstdlib>

namespace platform::web {

namespace {

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        std::size_t tab = line.find('\t', start);
        // After the last tab `tab` is npos, and substr cuts the overlong count to the end of the
        // line; an empty line thus gives one empty field.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

}  // namespace

std::vector<PageKey> parsePageKeys(std::string_view text) {
    std::vector<PageKey> keys;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        auto fields = splitTabs(text.substr(0, end));
        // Moves only the view, so `fields` still points at valid characters. It has to come before
        // the skip below, or a malformed line would be read again forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (fields.size() != 5) continue;
        // strtod needs a terminated string, hence the copy; a time it can't read becomes 0.
        keys.push_back({fields[0] == "d", std::string(fields[1]), std::string(fields[2]),
                        std::strtod(std::string(fields[3]).c_str(), nullptr), fields[4] == "r"});
    }
    return keys;
}

void feedPageKeys(std::string_view text, KeyEventTranslator& keys) {
    for (const PageKey& key : parsePageKeys(text)) {
        if (key.down)
            keys.keyDown(key.code, key.key, key.repeat, key.atMs);
        else
            keys.keyUp(key.code, key.atMs);
    }
}

}  // namespace platform::web
