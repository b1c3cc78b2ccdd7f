// Gamepads (see gamepads.h).
#include "platform/window/gamepads.h"

#include <algorithm>

#include "platform/services/platform.h"

namespace platform {

namespace {

// Ids of pad keys, apart from the keyboard's scan codes and loose text.
constexpr int kPadIdBase = 200000;
// The stick counts as pointing past this, and as back in the middle below the
// release point, so that a stick resting near the edge does not chatter.
constexpr int kStickPress = 16000;
constexpr int kStickRelease = 8000;

std::optional<PadControl> controlOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadControl::up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadControl::down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadControl::left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadControl::right;
        case SDL_CONTROLLER_BUTTON_A: return PadControl::a;
        case SDL_CONTROLLER_BUTTON_B: return PadControl::b;
        case SDL_CONTROLLER_BUTTON_BACK: return PadControl::back;
        case SDL_CONTROLLER_BUTTON_START: return PadControl::start;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> padKeyCode(int pad, PadControl control) {
    if (pad == 1) {
        if (control == PadControl::up) return "8";
        if (control == PadControl::down) return "2";
        return std::nullopt;
    }
    if (pad != 0) return std::nullopt;
    switch (control) {
        case PadControl::up: return keys::extended(keys::kScanUp);
        case PadControl::down: return keys::extended(keys::kScanDown);
        case PadControl::left: return keys::extended(keys::kScanLeft);
        case PadControl::right: return keys::extended(keys::kScanRight);
        case PadControl::a: return std::string(1, keys::kEnter);
        case PadControl::b:
        case PadControl::back: return std::string(1, keys::kEscape);
        case PadControl::start: return "P";
    }
    return std::nullopt;
}

void PadKeys::set(int pad, Source source, PadControl control, bool held) {
    if (pad < 0 || pad >= kPads) return;
    const auto which = static_cast<std::size_t>(control);
    auto& sources = held_[static_cast<std::size_t>(pad)];
    auto eitherHolds = [&] { return sources[0][which] || sources[1][which]; };
    const bool wasHeld = eitherHolds();
    sources[static_cast<std::size_t>(source)][which] = held;
    if (eitherHolds() == wasHeld) return;
    const auto code = padKeyCode(pad, control);
    if (!code) return;
    // One key for both sources: a second source pointing the same way is not a
    // second press, which would restart the repeat, and its letting go would end it.
    const int id = kPadIdBase + pad * 100 + static_cast<int>(which);
    events_.push_back({!wasHeld, *code, id});
}

void PadKeys::control(int pad, PadControl control, bool held) { set(pad, Source::buttons, control, held); }

void PadKeys::stick(int pad, bool vertical, int value) {
    const PadControl towardsLow = vertical ? PadControl::up : PadControl::left;
    const PadControl towardsHigh = vertical ? PadControl::down : PadControl::right;
    auto pointing = [&](PadControl control, int signedValue) {
        const bool wasHeld = pad >= 0 && pad < kPads &&
                             held_[static_cast<std::size_t>(pad)][static_cast<std::size_t>(Source::stick)]
                                  [static_cast<std::size_t>(control)];
        return signedValue > (wasHeld ? kStickRelease : kStickPress);
    };
    const bool low = pointing(towardsLow, -value);
    const bool high = pointing(towardsHigh, value);
    set(pad, Source::stick, towardsLow, low);
    set(pad, Source::stick, towardsHigh, high);
}

void PadKeys::releaseAll(int pad) {
    for (int c = 0; c < kControls; ++c) {
        set(pad, Source::buttons, static_cast<PadControl>(c), false);
        set(pad, Source::stick, static_cast<PadControl>(c), false);
    }
}

std::vector<KeyEvent> PadKeys::takeEvents() {
    std::vector<KeyEvent> out;
    out.swap(events_);
    return out;
}

Gamepads::Gamepads() {
    // SDL drops pad events while no window of the program has the keyboard
    // focus; a window that never had it (a display without a window manager) is
    // played all the same, and one that lost it stands still anyway.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
    for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Gamepads::slotOf(SDL_JoystickID id) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == id) return static_cast<int>(i);
    return -1;
}

void Gamepads::open(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (slotOf(id) >= 0) {  // already open (announced twice)
        SDL_GameControllerClose(pad);
        return;
    }
    open_.push_back(pad);
    const auto freeSlot = std::find(slots_.begin(), slots_.end(), -1);
    if (freeSlot != slots_.end()) *freeSlot = id;
}

void Gamepads::close(SDL_JoystickID id) {
    const int slot = slotOf(id);
    if (slot >= 0) {
        keys_.releaseAll(slot);
        slots_[static_cast<std::size_t>(slot)] = -1;
    }
    auto it = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
    });
    if (it == open_.end()) return;
    SDL_GameControllerClose(*it);
    open_.erase(it);
}

bool Gamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (auto control = controlOfButton(event.cbutton.button))
                keys_.control(slotOf(event.cbutton.which), *control, event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                keys_.stick(slotOf(event.caxis.which), event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY,
                            event.caxis.value);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
