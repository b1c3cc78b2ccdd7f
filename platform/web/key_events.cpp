// The browser's key translation (see key_events.h).
#include "platform/web/key_events.h"

#include "platform/input/key_table.h"

namespace platform::web {

namespace {

bool isPrintableAscii(std::string_view key) {
    // Named keys such as "Enter" fail the length test, and so does a non-ASCII letter, which takes
    // several bytes in UTF-8.
    return key.size() == 1 && key[0] >= 32 && key[0] < 127;
}

}  // namespace

std::optional<std::string> gameKeyCode(std::string_view code, std::string_view key) {
    if (const TableKey* entry = keyByName(code)) return keyCode(*entry, isPrintableAscii(key));
    if (isPrintableAscii(key)) return std::string(key);
    return std::nullopt;
}

int KeyEventTranslator::idFor(std::string_view code) {
    auto it = ids_.find(code);
    // Ids count up from 1 in the order codes are first seen; none is ever removed, so a key's
    // press and release share one.
    if (it == ids_.end()) it = ids_.emplace(std::string(code), static_cast<int>(ids_.size()) + 1).first;
    return it->second;
}

void KeyEventTranslator::keyDown(std::string_view code, std::string_view key, bool repeat, double atMs) {
    if (repeat || held_.find(code) != held_.end()) return;
    auto gameCode = gameKeyCode(code, key);
    if (!gameCode) return;
    held_.emplace(std::string(code), *gameCode);
    events_.push_back({true, *gameCode, idFor(code), atMs});
}

void KeyEventTranslator::keyUp(std::string_view code, double atMs) {
    auto it = held_.find(code);
    // A release without a recorded press, such as that of a key with no game code, gives no event.
    if (it == held_.end()) return;
    // The code stored at the press is reused, so the release matches it even if Shift or NumLock
    // changed meanwhile.
    events_.push_back({false, it->second, idFor(code), atMs});
    held_.erase(it);
}

std::vector<KeyEvent> KeyEventTranslator::takeEvents() {
    std::vector<KeyEvent> out;
    out.swap(events_);
    return out;
}

}  // namespace platform::web
