// The window's keyboard translation (see keymap.h).
#include "platform/window/keymap.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <array>

#include "platform/platform.h"

namespace platform {

namespace {

struct DirectKey {
    SDL_Scancode scancode;
    int code;            // a character, or a PC scan code when `extended`
    bool extended;
};

constexpr std::array kDirectKeys{
    DirectKey{SDL_SCANCODE_RETURN, keys::kEnter, false},
    DirectKey{SDL_SCANCODE_RETURN2, keys::kEnter, false},
    DirectKey{SDL_SCANCODE_KP_ENTER, keys::kEnter, false},
    DirectKey{SDL_SCANCODE_ESCAPE, keys::kEscape, false},
    DirectKey{SDL_SCANCODE_BACKSPACE, keys::kBackspace, false},
    DirectKey{SDL_SCANCODE_TAB, keys::kTab, false},
    DirectKey{SDL_SCANCODE_UP, keys::kScanUp, true},
    DirectKey{SDL_SCANCODE_DOWN, keys::kScanDown, true},
    DirectKey{SDL_SCANCODE_LEFT, keys::kScanLeft, true},
    DirectKey{SDL_SCANCODE_RIGHT, keys::kScanRight, true},
    DirectKey{SDL_SCANCODE_HOME, keys::kScanHome, true},
    DirectKey{SDL_SCANCODE_END, keys::kScanEnd, true},
    DirectKey{SDL_SCANCODE_PAGEUP, keys::kScanPageUp, true},
    DirectKey{SDL_SCANCODE_PAGEDOWN, keys::kScanPageDown, true},
    DirectKey{SDL_SCANCODE_INSERT, keys::kScanInsert, true},
    DirectKey{SDL_SCANCODE_DELETE, keys::kScanDelete, true},
    DirectKey{SDL_SCANCODE_F1, keys::kScanF1 + 0, true},
    DirectKey{SDL_SCANCODE_F2, keys::kScanF1 + 1, true},
    DirectKey{SDL_SCANCODE_F3, keys::kScanF1 + 2, true},
    DirectKey{SDL_SCANCODE_F4, keys::kScanF1 + 3, true},
    DirectKey{SDL_SCANCODE_F5, keys::kScanF1 + 4, true},
    DirectKey{SDL_SCANCODE_F6, keys::kScanF1 + 5, true},
    DirectKey{SDL_SCANCODE_F7, keys::kScanF1 + 6, true},
    DirectKey{SDL_SCANCODE_F8, keys::kScanF1 + 7, true},
    DirectKey{SDL_SCANCODE_F9, keys::kScanF1 + 8, true},
    DirectKey{SDL_SCANCODE_F10, keys::kScanF1 + 9, true},
    DirectKey{SDL_SCANCODE_F11, keys::kScanF11, true},
    DirectKey{SDL_SCANCODE_F12, keys::kScanF12, true},
};

// The keypad keys that follow NumLock: the character with it on, the extended
// key of the same place with it off. The centre key (5) has no extended meaning
// and types its digit through the text path.
struct KeypadKey {
    SDL_Scancode scancode;
    char character;
    int scanCode;
};

constexpr std::array kKeypadKeys{
    KeypadKey{SDL_SCANCODE_KP_0, '0', keys::kScanInsert},
    KeypadKey{SDL_SCANCODE_KP_1, '1', keys::kScanEnd},
    KeypadKey{SDL_SCANCODE_KP_2, '2', keys::kScanDown},
    KeypadKey{SDL_SCANCODE_KP_3, '3', keys::kScanPageDown},
    KeypadKey{SDL_SCANCODE_KP_4, '4', keys::kScanLeft},
    KeypadKey{SDL_SCANCODE_KP_6, '6', keys::kScanRight},
    KeypadKey{SDL_SCANCODE_KP_7, '7', keys::kScanHome},
    KeypadKey{SDL_SCANCODE_KP_8, '8', keys::kScanUp},
    KeypadKey{SDL_SCANCODE_KP_9, '9', keys::kScanPageUp},
    KeypadKey{SDL_SCANCODE_KP_PERIOD, '.', keys::kScanDelete},
};

bool isEnter(int scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_RETURN2 ||
           scancode == SDL_SCANCODE_KP_ENTER;
}

bool isPrintableAscii(unsigned char c) { return c >= 32 && c < 127; }

bool isKeypadKey(int scancode) {
    return std::any_of(kKeypadKeys.begin(), kKeypadKeys.end(),
                       [&](const KeypadKey& key) { return key.scancode == scancode; });
}

}  // namespace

std::optional<std::string> directKeyCode(int scancode, bool numLock) {
    for (const KeypadKey& key : kKeypadKeys) {
        if (key.scancode != scancode) continue;
        if (numLock) return std::string(1, key.character);
        return keys::extended(key.scanCode);
    }
    for (const DirectKey& key : kDirectKeys) {
        if (key.scancode != scancode) continue;
        if (key.extended) return keys::extended(key.code);
        return std::string(1, static_cast<char>(key.code));
    }
    return std::nullopt;
}

WindowKey windowKeyFor(int scancode, bool alt) {
    if (scancode == SDL_SCANCODE_F11 || (alt && isEnter(scancode))) return WindowKey::toggleFullscreen;
    if (scancode == SDL_SCANCODE_F12) return WindowKey::screenshot;
    return WindowKey::none;
}

void KeyTranslator::press(int scancode, const std::string& code) {
    held_[scancode] = code;
    events_.push_back({true, code, scancode});
}

// A keypad key that typed nothing is the extended key of its place.
void KeyTranslator::settleKeypad() {
    if (textOwner_ != TextOwner::pendingKeypad) return;
    textOwner_ = TextOwner::swallow;
    if (auto code = directKeyCode(pendingScancode_, false)) press(pendingScancode_, *code);
}

WindowKey KeyTranslator::keyDown(int scancode, bool alt, bool repeat) {
    settleKeypad();
    // Whatever text follows belongs to this key down; only a fresh press of an
    // ordinary key may turn it into a character.
    textOwner_ = TextOwner::swallow;
    if (repeat) return WindowKey::none;
    WindowKey windowKey = windowKeyFor(scancode, alt);
    if (windowKey != WindowKey::none) {
        held_.erase(scancode);  // its release must not reach the game either
        return windowKey;
    }
    if (held_.count(scancode)) return WindowKey::none;  // a press without release
    pendingScancode_ = scancode;
    if (isKeypadKey(scancode)) {
        textOwner_ = TextOwner::pendingKeypad;
    } else if (auto code = directKeyCode(scancode, false)) {
        press(scancode, *code);
    } else {
        textOwner_ = TextOwner::pendingKey;
    }
    return WindowKey::none;
}

void KeyTranslator::keyUp(int scancode) {
    if (pendingScancode_ == scancode) settleKeypad();
    auto it = held_.find(scancode);
    if (it == held_.end()) return;
    events_.push_back({false, it->second, scancode});
    held_.erase(it);
}

void KeyTranslator::text(std::string_view utf8) {
    if (textOwner_ == TextOwner::swallow) return;
    std::vector<std::string> typed;
    for (char c : utf8)
        if (isPrintableAscii(static_cast<unsigned char>(c))) typed.emplace_back(1, c);
    if (typed.empty()) return;
    // The key down owns the last character, which it holds until released; any
    // earlier ones (a composed sequence) are plain taps.
    const bool keyOwnsLast = textOwner_ == TextOwner::pendingKey || textOwner_ == TextOwner::pendingKeypad;
    const std::size_t taps = keyOwnsLast ? typed.size() - 1 : typed.size();
    for (std::size_t i = 0; i < taps; ++i) {
        const int id = nextLooseId_++;
        events_.push_back({true, typed[i], id});
        events_.push_back({false, typed[i], id});
    }
    if (keyOwnsLast) press(pendingScancode_, typed.back());
    textOwner_ = TextOwner::swallow;
}

// A key's text comes in the batch of its key down; what comes later belongs to
// no key (an input method's composed text).
void KeyTranslator::endOfBatch() {
    settleKeypad();
    textOwner_ = TextOwner::none;
}

std::vector<KeyEvent> KeyTranslator::takeEvents() {
    std::vector<KeyEvent> out;
    out.swap(events_);
    return out;
}

}  // namespace platform
