// The second player's keys on their way to the game (remote_keys.h).
#include "platform/net/remote_keys.h"

#include <optional>
#include <utility>

namespace platform::net {
namespace {

// The second player's keys, apart from the host's own keypad 8 and 2 for the
// held-key repeat.
constexpr int kRemoteUpId = 0x10000 + '8';
constexpr int kRemoteDownId = 0x10000 + '2';

// What a joiner's key gives the game, given what the game wants; nothing when
// it gives nothing.
std::optional<std::string> remoteKeyFor(RemoteInput remote, const std::string& key) {
    if (remote == RemoteInput::paddle) {
        if (key == "8" || key == std::string("\0H", 2)) return "8";
        if (key == "2" || key == std::string("\0P", 2)) return "2";
        return std::nullopt;
    }
    if (remote == RemoteInput::typing && key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        if ((c >= 0x20 && c < 0x7f) || c == '\b' || c == '\r') return key;
    }
    return std::nullopt;
}

}  // namespace

std::string scriptNameOf(const std::string& code) {
    if (code == "\r") return "Enter";
    if (code == "\b") return "Backspace";
    if (code == " ") return "Space";
    return code;
}

RemoteKeys::RemoteKeys(std::function<void(char)> typed) : typed_(std::move(typed)) {}

void RemoteKeys::wanted(RemoteInput remote, double nowMs) {
    if (remote != remote_) letGo(nowMs);
    remote_ = remote;
    if (afterEnter_ && remote_ != RemoteInput::none) takeKeysAfterEnter(nowMs);
}

void RemoteKeys::take(bool pressed, std::string key, std::uint32_t number, double nowMs) {
    give({pressed, std::move(key), number}, nowMs);
}

void RemoteKeys::playerGone(double nowMs) {
    forgetKeysAfterEnter();
    letGo(nowMs);
}

std::vector<KeyEvent> RemoteKeys::takeGiven(std::vector<std::uint32_t>& numbers, double nowMs) {
    // The game had the Enter and still reads a line: what came after it is typing too.
    if (enterTaken_ && remote_ == RemoteInput::typing) takeKeysAfterEnter(nowMs);
    for (const KeyEvent& key : given_)
        if (afterEnter_ && key.pressed && key.code == "\r") enterTaken_ = true;
    numbers = std::exchange(givenNumbers_, {});
    return std::exchange(given_, {});
}

void RemoteKeys::give(Key remote, double nowMs) {
    if (afterEnter_) {
        keysAfterEnter_.push_back(std::move(remote));
        return;
    }
    const bool pressed = remote.pressed;
    auto given = remoteKeyFor(remote_, remote.key);
    if (!given) return;
    if (remote_ == RemoteInput::typing && pressed) typed_((*given)[0]);
    const int id = remote_ == RemoteInput::paddle ? (*given == "8" ? kRemoteUpId : kRemoteDownId)
                                                 : 0x20000 + static_cast<unsigned char>((*given)[0]);
    if (pressed)
        held_.insert(id);
    else if (!held_.erase(id))
        return;  // a release of what the game never saw pressed
    given_.push_back({pressed, *given, id, nowMs});
    givenNumbers_.push_back(remote.number);
    // What comes after an Enter that ends a line waits until the game has
    // it and wants something again (the paddle, say): given meanwhile it
    // would be read as more typing, and an Up lost.
    if (remote_ == RemoteInput::typing && pressed && *given == "\r") afterEnter_ = true;
}

void RemoteKeys::takeKeysAfterEnter(double nowMs) {
    afterEnter_ = enterTaken_ = false;
    for (auto& remote : std::exchange(keysAfterEnter_, {})) give(std::move(remote), nowMs);
}

void RemoteKeys::forgetKeysAfterEnter() {
    afterEnter_ = enterTaken_ = false;
    keysAfterEnter_.clear();
}

void RemoteKeys::letGo(double nowMs) {
    for (int id : held_) {
        std::string code = id == kRemoteUpId ? "8" : id == kRemoteDownId ? "2" : std::string(1, char(id & 0xff));
        given_.push_back({false, code, id, nowMs});
    }
    held_.clear();
}

}  // namespace platform::net
