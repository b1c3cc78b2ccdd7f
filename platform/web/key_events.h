// The browser's keyboard turned into the game's key events: KeyboardEvent.code
// names the physical key (looked up in the shared key table, so the codes are
// the window's), KeyboardEvent.key gives the typed character. Nothing here calls
// the browser, so that it can be tested on its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform::web {

// The code a key puts in the keyboard queue: the table's code for the keys in it
// (a keypad key follows NumLock, which the browser shows as a one-character
// `key`), else the typed character when it is printable ASCII. Nothing for every
// other key (Shift, a dead key, a character outside the game's font).
std::optional<std::string> gameKeyCode(std::string_view code, std::string_view key);

class KeyEventTranslator {
public:
    // `repeat` is the browser's own key repeat, which is ignored: the platform
    // makes its own.
    void keyDown(std::string_view code, std::string_view key, bool repeat, double atMs);
    void keyUp(std::string_view code, double atMs);
    std::vector<KeyEvent> takeEvents();
    bool anyHeld() const { return !held_.empty(); }

private:
    int idFor(std::string_view code);

    std::vector<KeyEvent> events_;
    std::map<std::string, std::string, std::less<>> held_;  // code -> what its press gave
    std::map<std::string, int, std::less<>> ids_;
};

}  // namespace platform::web
