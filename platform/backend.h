// The backend seam: the few things a way of reaching the user (window, terminal,
// plain lines, headless script) provides. Everything else - drawing, text, the line
// input, the keyboard queue, the tone queue, files - is written once above it, in
// Platform.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace platform {

// A key going down or up. `code` is what the key puts in the keyboard queue: one
// character, or "\0" followed by the PC scan code for an extended key. `id` tells
// keys apart for the held-key repeat (the same physical key gives the same id).
struct KeyEvent {
    bool pressed = true;
    std::string code;
    int id = 0;
    // When it happened on nowMs()'s clock, for backends that gather events while
    // the program is busy elsewhere (a release seen during a long animation ends
    // the held key's repeat then, not when the events are taken); negative when
    // the event happens as it is taken.
    double atMs = -1;
};

// What the program waits for from its players, for backends that offer more
// than the keyboard in front of them: a phone's own keyboard while a typed
// answer is wanted, a second player on another computer who types a name or
// moves up and down. The keys themselves still come as key events.
enum class RemoteInput {
    none,    // a second player elsewhere gives nothing
    typing,  // ... types the answer the line input is reading
    upDown,  // ... gives the program's own keys for up and down (RemoteUpDown)
};
// The codes the program reads for a second player's up and down: what that
// player's Up and Down give, and the keys themselves.
struct RemoteUpDown {
    std::string up;
    std::string down;
    bool operator==(const RemoteUpDown&) const = default;
};
struct InputWanted {
    bool typing = false;   // the line input is reading a typed answer
    bool number = false;   // ... a number (with its signs, point and &H or &O forms)
    RemoteInput remote = RemoteInput::none;
    RemoteUpDown upDown = {};  // what remote == upDown gives
    bool operator==(const InputWanted&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The screen to show from now on; it outlives the backend's use of it.
    virtual void attach(const Screen& screen) = 0;

    // Milliseconds since the program started (real or virtual).
    virtual double nowMs() = 0;
    // Return once the clock has reached `deadlineMs`; meanwhile show the picture
    // and gather keys. Never burns the processor.
    virtual void sleepUntil(double deadlineMs) = 0;
    // How late sleepUntil may return in the ordinary run of things: the pacing
    // schedule makes up that much of a late return (pacing_schedule.h). A
    // system's sleeps wake within a millisecond or so, and one 10 ms frame at
    // the default delay is plenty; a backend that wakes later by design says so.
    virtual double lateWakeAllowanceMs() const { return 10.0; }
    // A pollKey call was made. Busy key loops call this over and over.
    virtual void polled() = 0;
    // The program has nothing to do until a key comes (waitForKey, line input):
    // return after a key event arrived or after a short while.
    virtual void idle() = 0;
    // Key events that arrived since the last call, oldest first.
    virtual std::vector<KeyEvent> takeKeyEvents() = 0;

    // Sound `frequencyHz` (0 is silence) from `startMs` for `durationMs` on the
    // clock of nowMs(). Calls come in time order and never overlap.
    virtual void sound(double startMs, double durationMs, double frequencyHz) = 0;

    // Seconds since midnight of the clock's time of day, for seeding.
    virtual double secondsSinceMidnight() = 0;

    // A line for the event log ("tone 400 1", "screen text", ...); only the
    // headless backend keeps it.
    virtual void record(const std::string& event) { (void)event; }

    // What the program now waits for; told whenever it changes.
    virtual void inputWanted(const InputWanted& wanted) { (void)wanted; }

    // A short note on the program's state from a piece above the backend (who
    // plays over the network), shown where the backend can, as in its title.
    virtual void showNote(const std::string& note) { (void)note; }
    // A notice for the player, for a moment, on something that just happened
    // (someone joined over the network): shown where the backend can, never in
    // the program's screen, its shots or its log.
    virtual void notify(const std::string& text) { (void)text; }

    // The program is about to end with `status`.
    virtual void finish(int status) { (void)status; }
};

// Thrown to end the program from any depth (the credits' endProgram, the window
// being closed, an untrapped failure's report, a headless script running out).
// Screens never catch it; main() turns it into the exit status.
struct ProgramEnd {
    int status = 0;
};

// Thrown when a backend cannot start (no display, no terminal); what() is the
// one-line cause.
class BackendUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
