// The second player's keys on their way to the game: what each of the
// joiner's keys gives, given what the game wants (typing, its own keys for up
// and down, or nothing); the keys held, let go when the game stops wanting
// them or the player leaves; and the keys after an Enter that ends a line,
// held back until the game has moved on. An Escape never reaches the game:
// the second player cannot leave the host's match or menu.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform::net {

class RemoteKeys {
public:
    // `typed` hears each character the second player types into a line
    // while the game wants typing, as it is given.
    explicit RemoteKeys(std::function<void(char)> typed);

    // The game now wants what `wanted` says of the second player; keys held
    // for what it wanted before are let go at `nowMs`.
    void wanted(const InputWanted& wanted, double nowMs);
    // A key from the joiner, numbered as it came, at `nowMs`.
    void take(bool pressed, std::string key, std::uint32_t number, double nowMs);
    // The second player left: nothing of theirs stays held or waiting.
    void playerGone(double nowMs);

    // Keys given and not yet taken by the game.
    bool waiting() const { return !given_.empty(); }
    // The keys given since the last call, with the joiner's numbers of them;
    // the game is taking them now.
    std::vector<KeyEvent> takeGiven(std::vector<std::uint32_t>& numbers, double nowMs);

private:
    struct Key {
        bool pressed = false;
        std::string key;
        std::uint32_t number = 0;
    };

    void give(Key remote, double nowMs);
    void takeKeysAfterEnter(double nowMs);
    void forgetKeysAfterEnter();
    void letGo(double nowMs);

    std::function<void(char)> typed_;
    RemoteInput remote_ = RemoteInput::none;
    RemoteUpDown upDown_;
    std::vector<KeyEvent> given_;
    std::vector<std::uint32_t> givenNumbers_;
    std::map<int, std::string> held_;  // by id, with the code given
    bool afterEnter_ = false;  // the second player's Enter ended a line, the game has not moved on
    bool enterTaken_ = false;  // ... and the game has taken it
    std::vector<Key> keysAfterEnter_;
};

// The key script's word for a key the second player may give.
std::string scriptNameOf(const std::string& code);

}  // namespace platform::net
