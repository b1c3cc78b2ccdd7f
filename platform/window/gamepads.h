// Gamepads, through SDL's game controller support: plugged in and out at any
// time, and turned into the keys the game already reads, so that no screen
// needs to know about them.
//
//   first pad:  D-pad and left stick - the arrow keys; A - Enter; B and Back -
//               Escape; Start - "P"
//   second pad: up and down (D-pad or left stick) - "8" and "2", the right
//               paddle of the two-player match
//
// A held control is a held key: it goes down once and up when let go, and the
// platform repeats it in between like any held key.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

enum class PadControl { up, down, left, right, a, b, back, start };

// The key a control of pad `pad` (0 the first, 1 the second) gives, if any.
std::optional<std::string> padKeyCode(int pad, PadControl control);

// Turns the state of the pads' controls into key events. Pure: no SDL calls.
class PadKeys {
public:
    void control(int pad, PadControl control, bool held);
    // The left stick; `value` from -32768 to 32767, up and left negative.
    void stick(int pad, bool vertical, int value);
    // The pad went away: whatever it held is let go.
    void releaseAll(int pad);
    std::vector<KeyEvent> takeEvents();

private:
    // The D-pad and the stick hold their directions apart, so that letting go
    // of one while the other still points keeps the key down.
    enum class Source { buttons, stick };
    void set(int pad, Source source, PadControl control, bool held);

    static constexpr int kControls = 8;
    static constexpr int kPads = 2;
    std::array<std::array<std::array<bool, kControls>, 2>, kPads> held_{};
    std::vector<KeyEvent> events_;
};

class Gamepads {
public:
    Gamepads();  // starts SDL's game controller support; without it, no pads
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Returns whether the event was a pad's.
    bool handle(const SDL_Event& event);
    std::vector<KeyEvent> takeEvents() { return keys_.takeEvents(); }

private:
    void open(int deviceIndex);
    void close(SDL_JoystickID id);
    int slotOf(SDL_JoystickID id) const;

    bool started_ = false;
    std::vector<SDL_GameController*> open_;
    std::array<SDL_JoystickID, 2> slots_{-1, -1};  // the first and second pad
    PadKeys keys_;
};

}  // namespace platform
