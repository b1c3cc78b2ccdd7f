// The keyboard queue with its typematic repeat (see keyboard.h). The
// platform's key services on top of it are in services/keys.cpp.
#include "platform/input/keyboard.h"

#include <algorithm>
#include <cmath>

namespace platform {

void KeyboardQueue::accept(const std::vector<KeyEvent>& events, double nowMs) {
    for (const KeyEvent& event : events) {
        // A backend that knows when it saw the event says so: the held key then
        // repeats only until that moment, so a release that is collected late,
        // after a long animation, gives no repeats the player never held for.
        const double atMs = event.atMs >= 0 ? std::min(event.atMs, nowMs) : nowMs;
        repeatHeldKey(atMs);
        if (event.pressed) {
            if (event.code.empty()) continue;
            push(event.code);
            held_ = HeldKey{event.id, event.code, atMs + kRepeatDelayMs};
        } else if (held_ && held_->id == event.id) {
            held_.reset();
        }
    }
    repeatHeldKey(nowMs);
}

std::string KeyboardQueue::pop() {
    std::string key = std::move(waiting_.front());
    waiting_.pop_front();
    return key;
}

// Every repeat due by now goes in; after a long wait the clock may be far
// ahead, and then the queue is simply full, as on the PC.
void KeyboardQueue::repeatHeldKey(double nowMs) {
    if (!held_ || !(held_->nextRepeatMs <= nowMs)) return;
    double due = std::floor((nowMs - held_->nextRepeatMs) / kRepeatIntervalMs) + 1;
    double pushes = std::min(due, static_cast<double>(capacity_ + 1));
    for (int i = 0; i < static_cast<int>(pushes); ++i) push(held_->code);
    held_->nextRepeatMs += due * kRepeatIntervalMs;
}

void KeyboardQueue::push(const std::string& code) {
    if (waiting_.size() < capacity_) waiting_.push_back(code);
}

}  // namespace platform
