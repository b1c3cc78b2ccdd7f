// The keyboard queue: keys waiting to be taken by pollKey, at most 15 of them (a
// 16th is dropped), filled from the backend's press and release events. A held
// key repeats as the PC's typematic does, timed by the backend's clock so that
// runs on the virtual clock are reproducible: the first repeat 500 ms after the
// press, then 30 a second, until the key is released or another key is pressed.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

inline constexpr double kRepeatDelayMs = 500;
inline constexpr double kRepeatIntervalMs = 1000.0 / 30;

class KeyboardQueue {
public:
    explicit KeyboardQueue(std::size_t capacity) : capacity_(capacity) {}

    // Takes the events that arrived by `nowMs`, after the repeats of the key
    // held until then.
    void accept(const std::vector<KeyEvent>& events, double nowMs);
    bool empty() const { return waiting_.empty(); }
    std::size_t size() const { return waiting_.size(); }
    // The oldest waiting key; the queue must not be empty.
    std::string pop();

private:
    struct HeldKey {
        int id = 0;
        std::string code;
        double nextRepeatMs = 0;
    };
    void repeatHeldKey(double nowMs);
    void push(const std::string& code);

    std::size_t capacity_;
    std::deque<std::string> waiting_;
    std::optional<HeldKey> held_;
};

}  // namespace platform
