// The window's keyboard: turns the host's key downs, key ups and typed text into
// the game's key events (platform::KeyEvent), and picks out the keys the window
// keeps for itself (fullscreen, screenshot, mute and volume, the way the
// picture is drawn). Keys are named by their SDL scan codes, but nothing here calls SDL, so that it can be tested on its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace platform {

// The code a key puts in the keyboard queue when it is not typed text: Enter,
// Escape, Backspace, Tab, the extended keys ("\0" + PC scan code) and the keypad,
// whose digits and point follow NumLock. Nothing for every other key.
std::optional<std::string> directKeyCode(int scancode, bool numLock);

enum class WindowKey { none, toggleFullscreen, screenshot, toggleMute, nextDisplay, volumeDown, volumeUp };
// Alt+Enter and F11 toggle fullscreen, F12 saves a screenshot, Ctrl+F10 mutes
// and unmutes (no screen reads F10, with or without Ctrl), Ctrl+F9 and Ctrl+F11
// turn the sound down and up, F9 turns to the next way of drawing the picture;
// the keyboard's own volume and mute keys do as their names say, where the
// desktop leaves them to the window. None of them reaches the game, not even
// as the key a screen waits for.
WindowKey windowKeyFor(int scancode, bool alt, bool ctrl = false);

// The volume keys move the level by this much, 0 to 100.
inline constexpr int kVolumeStep = 10;
// The level after a volume key: the next multiple of kVolumeStep down or up
// from `percent`, within 0 to 100; `percent` for any other key.
int volumeAfter(WindowKey key, int percent);

// Pairs each text event with the key down that produced it, so that the key's
// release can be matched to the character it typed (the platform repeats a held
// key until its release).
//
// A keypad digit or point is a character when the host types one for it (NumLock
// on) and an extended key when it types nothing (NumLock off). The host sends a
// key's text right after its key down, within the same batch of events, so a
// keypad key still without text at the end of the batch is the extended key.
// Deciding by the text follows the host's own NumLock state, which a modifier
// flag kept beside it can lose track of.
class KeyTranslator {
public:
    // `repeat` is the host's own key repeat, which is ignored: the platform makes
    // its own. Returns what the window has to do for its own keys.
    WindowKey keyDown(int scancode, bool alt, bool repeat, bool ctrl = false);
    void keyUp(int scancode);
    // UTF-8 text typed by the most recent key down. Printable ASCII only; other
    // characters have no code in the game's font and are dropped.
    void text(std::string_view utf8);
    // The host has no more events for now: its text for the keys so far is in.
    void endOfBatch();

    std::vector<KeyEvent> takeEvents();

private:
    enum class TextOwner { none, pendingKey, pendingKeypad, swallow };

    void settleKeypad();
    void press(int scancode, const std::string& code);

    std::vector<KeyEvent> events_;
    std::map<int, std::string> held_;  // scan code -> the code its press gave
    TextOwner textOwner_ = TextOwner::none;
    int pendingScancode_ = 0;
    int nextLooseId_ = kLooseIdBase;
    // Ids for text that no key down claims (an input method's composed text).
    static constexpr int kLooseIdBase = 100000;
};

}  // namespace platform
