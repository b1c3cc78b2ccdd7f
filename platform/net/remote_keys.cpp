// The second player's keys on their way to the game (remote_keys.h).
#include "platform/net/remote_keys.h"

#include <optional>
#include <utility>

#include "platform/input/key_codes.h"

namespace platform::net {
namespace {

// The second player's keys' ids, apart from the host's own keys' (its keypad
// 8 and 2, say) for the held-key repeat.
constexpr int kRemoteUpId = 0x10000;
constexpr int kRemoteDownId = 0x10001;
constexpr int kRemoteTypedId = 0x20000;

// What a joiner's key gives the game, given what the game wants, with its id;
// nothing when it gives nothing.
std::optional<KeyEvent> remoteKeyFor(RemoteInput remote, const RemoteUpDown& upDown, const std::string& key) {
    if (key == std::string(1, keys::kEscape)) return std::nullopt;
    if (remote == RemoteInput::upDown) {
        const auto given = [](const std::string& code, int id) -> std::optional<KeyEvent> {
            if (code.empty() || code == std::string(1, keys::kEscape)) return std::nullopt;
            return KeyEvent{true, code, id};
        };
        if (key == upDown.up || key == keys::extended(keys::kScanUp)) return given(upDown.up, kRemoteUpId);
        if (key == upDown.down || key == keys::extended(keys::kScanDown)) return given(upDown.down, kRemoteDownId);
        return std::nullopt;
    }
    if (remote == RemoteInput::typing && key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        if ((c >= 0x20 && c < 0x7f) || c == keys::kBackspace || c == keys::kEnter)
            return KeyEvent{true, key, kRemoteTypedId + c};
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

void RemoteKeys::wanted(const InputWanted& wanted, double nowMs) {
    if (wanted.remote != remote_ || wanted.upDown != upDown_) letGo(nowMs);
    remote_ = wanted.remote;
    upDown_ = wanted.upDown;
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
        if (afterEnter_ && key.pressed && key.code == std::string(1, keys::kEnter)) enterTaken_ = true;
    numbers = std::exchange(givenNumbers_, {});
    return std::exchange(given_, {});
}

void RemoteKeys::give(Key remote, double nowMs) {
    if (afterEnter_) {
        keysAfterEnter_.push_back(std::move(remote));
        return;
    }
    auto given = remoteKeyFor(remote_, upDown_, remote.key);
    if (!given) return;
    given->pressed = remote.pressed;
    given->atMs = nowMs;
    if (remote_ == RemoteInput::typing && given->pressed) typed_(given->code[0]);
    if (given->pressed)
        held_[given->id] = given->code;
    else if (!held_.erase(given->id))
        return;  // a release of what the game never saw pressed
    const bool endsLine = remote_ == RemoteInput::typing && given->pressed && given->code[0] == keys::kEnter;
    given_.push_back(std::move(*given));
    givenNumbers_.push_back(remote.number);
    // What comes after an Enter that ends a line waits until the game has
    // it and wants something again (up and down, say): given meanwhile it
    // would be read as more typing, and an Up lost.
    if (endsLine) afterEnter_ = true;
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
    for (auto& [id, code] : held_) given_.push_back({false, code, id, nowMs});
    held_.clear();
}

}  // namespace platform::net
