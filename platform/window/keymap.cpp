// The window's keyboard translation (see keymap.h).
#include "platform/window/keymap.h"

#include <SDL_scancode.h>

#include <algorithm>

#include "platform/input/key_table.h"

namespace platform {

namespace {

// The shared table numbers keys by USB usage, which SDL's scan codes are.
static_assert(SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_PERIOD == 99 && SDL_SCANCODE_F12 == 69);

bool isEnter(int scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_RETURN2 ||
           scancode == SDL_SCANCODE_KP_ENTER;
}

bool isPrintableAscii(unsigned char c) { return c >= 32 && c < 127; }

bool isKeypadKey(int scancode) {
    const TableKey* key = keyByUsage(scancode);
    return key && followsNumLock(*key);
}

}  // namespace

std::optional<std::string> directKeyCode(int scancode, bool numLock) {
    const TableKey* key = keyByUsage(scancode == SDL_SCANCODE_RETURN2 ? SDL_SCANCODE_RETURN : scancode);
    if (!key) return std::nullopt;
    return keyCode(*key, numLock);
}

WindowKey windowKeyFor(int scancode, bool alt, bool ctrl) {
    // With Ctrl, F9 and F11 are the volume's, before their own.
    if (ctrl && scancode == SDL_SCANCODE_F9) return WindowKey::volumeDown;
    if (ctrl && scancode == SDL_SCANCODE_F11) return WindowKey::volumeUp;
    if (scancode == SDL_SCANCODE_VOLUMEDOWN) return WindowKey::volumeDown;
    if (scancode == SDL_SCANCODE_VOLUMEUP) return WindowKey::volumeUp;
    if (scancode == SDL_SCANCODE_MUTE || scancode == SDL_SCANCODE_AUDIOMUTE) return WindowKey::toggleMute;
    if (scancode == SDL_SCANCODE_F11 || (alt && isEnter(scancode))) return WindowKey::toggleFullscreen;
    if (scancode == SDL_SCANCODE_F12) return WindowKey::screenshot;
    if (ctrl && scancode == SDL_SCANCODE_F10) return WindowKey::toggleMute;
    if (scancode == SDL_SCANCODE_F9) return WindowKey::nextDisplay;
    return WindowKey::none;
}

int volumeAfter(WindowKey key, int percent) {
    percent = std::clamp(percent, 0, 100);
    if (key == WindowKey::volumeDown) return std::max(0, (percent - 1) / kVolumeStep * kVolumeStep);
    if (key == WindowKey::volumeUp) return std::min(100, (percent / kVolumeStep + 1) * kVolumeStep);
    return percent;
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

WindowKey KeyTranslator::keyDown(int scancode, bool alt, bool repeat, bool ctrl) {
    settleKeypad();
    // Whatever text follows belongs to this key down; only a fresh press of an
    // ordinary key may turn it into a character.
    textOwner_ = TextOwner::swallow;
    if (repeat) return WindowKey::none;
    WindowKey windowKey = windowKeyFor(scancode, alt, ctrl);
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
