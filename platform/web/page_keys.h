// The page's key events as it hands them over: one per line, five fields apart
// by tabs - "d" or "u" (down or up), KeyboardEvent.code, KeyboardEvent.key (the
// typed character, or empty), the time on the program clock, and "r" for the
// browser's own repeat ("-" else). Nothing here calls the browser, so that it
// can be tested on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/web/key_events.h"

namespace platform::web {

struct PageKey {
    bool down = false;
    std::string code, key;
    double atMs = -1;
    bool repeat = false;
};

// The events in `text`, oldest first; a line without five fields is skipped.
std::vector<PageKey> parsePageKeys(std::string_view text);

// Hands the events in `text` to `keys`.
void feedPageKeys(std::string_view text, KeyEventTranslator& keys);

}  // namespace platform::web
