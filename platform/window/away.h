// Whether the player is away from the window: it lost the keyboard focus after
// having had it, or it is minimised. The window backend stops the program clock
// and the sound while the player is away. A window that never had the focus
// (a display without a window manager, a test driving it from outside) counts as
// attended, so that it runs as it always did.
#pragma once

namespace platform {

class AwayWatch {
public:
    explicit AwayWatch(bool enabled = true) : enabled_(enabled) {}

    void focusGained() {
        focused_ = true;
        hadFocus_ = true;
    }
    void focusLost() { focused_ = false; }
    void minimised() { minimised_ = true; }
    void restored() { minimised_ = false; }

    bool away() const { return enabled_ && (minimised_ || (hadFocus_ && !focused_)); }

private:
    bool enabled_;
    bool focused_ = false;
    bool hadFocus_ = false;
    bool minimised_ = false;
};

}  // namespace platform
