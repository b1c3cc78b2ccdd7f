// The gamepads through SDL's virtual joysticks: no hardware needed.
#include "platform/window/gamepads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/services/platform.h"

namespace {

namespace keys = platform::keys;
using platform::KeyEvent;

// Feeds SDL's virtual joysticks through the gamepad code and checks which game keys come out. A
// test plugs in a pad and sets a button or an axis; pump then hands SDL's queued events to the
// pads, and takeEvents returns the key events made since the last take. The order of plugging in
// matters: the first pad gives arrows, Enter, Escape and P, the second only the digits that move
// the other paddle. One test goes a step further and passes the events to a keyboard queue under
// simulated time.
class Gamepads : public ::testing::Test {
protected:
    // Nothing else in the fixture starts SDL before a test plugs in a joystick, so the pads are
    // made first.
    void SetUp() override {
        pads = std::make_unique<platform::Gamepads>();
    }
    // Handles are closed before their devices are detached, and the pads are gone before SDL shuts
    // down beneath them.
    void TearDown() override {
        for (SDL_Joystick* joystick : joysticks) SDL_JoystickClose(joystick);
        // From the highest index down, because detaching a device shifts the indices after it.
        for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
            if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
        pads.reset();
        SDL_Quit();
    }

    // Plugs in a virtual game controller; returns its joystick, for setting its
    // controls.
    SDL_Joystick* plugIn() {
        // The last argument asks for no hats, so the D-pad is reached through the controller's
        // buttons.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        joysticks.push_back(joystick);
        // Lets the pads see the new device now, so they learn of the joysticks in the order of the
        // plugIn calls.
        pump();
        return joystick;
    }
    // The joystick must come from plugIn and still be plugged in, as erasing one that is not in
    // the list is undefined.
    void unplug(SDL_Joystick* joystick) {
        // Read while the handle is open. The device is found again by this id, since its index may
        // have changed when others came or went.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        // Dropped from the list so that TearDown does not close it a second time.
        joysticks.erase(std::find(joysticks.begin(), joysticks.end(), joystick));
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        pump();
    }

    // SDL turns the virtual controls' new state into events while polling, so a change reaches the
    // pads only through this call.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) pads->handle(event);
    }
    // Returns only what this one change caused, provided earlier events were taken.
    std::vector<KeyEvent> press(SDL_Joystick* joystick, SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
        pump();
        return pads->takeEvents();
    }
    // Values run from -32768 to 32767; negative is up or left.
    std::vector<KeyEvent> tilt(SDL_Joystick* joystick, SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
        pump();
        return pads->takeEvents();
    }

    std::unique_ptr<platform::Gamepads> pads;
    std::vector<SDL_Joystick*> joysticks;
};

// A press then a release of one key, with the same id.
void expectTap(const std::vector<KeyEvent>& down, const std::vector<KeyEvent>& up, const std::string& code,
               const std::string& what) {
    // The sizes are asserted first because the lines below read element 0. A failed assertion
    // leaves only this helper, not the calling test.
    ASSERT_EQ(down.size(), 1u) << what;
    ASSERT_EQ(up.size(), 1u) << what;
    EXPECT_TRUE(down[0].pressed) << what;
    EXPECT_EQ(down[0].code, code) << what;
    EXPECT_FALSE(up[0].pressed) << what;
    EXPECT_EQ(up[0].code, code) << what;
    EXPECT_EQ(up[0].id, down[0].id) << what;
}

TEST_F(Gamepads, FirstPadButtonsGiveTheGameKeys) {
    SDL_Joystick* pad = plugIn();
    struct Case {
        SDL_GameControllerButton button;
        std::string code;
    };
    const std::vector<Case> cases{
        {SDL_CONTROLLER_BUTTON_DPAD_UP, keys::extended(keys::kScanUp)},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, keys::extended(keys::kScanDown)},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, keys::extended(keys::kScanLeft)},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, keys::extended(keys::kScanRight)},
        {SDL_CONTROLLER_BUTTON_A, std::string(1, keys::kEnter)},
        {SDL_CONTROLLER_BUTTON_B, std::string(1, keys::kEscape)},
        {SDL_CONTROLLER_BUTTON_BACK, std::string(1, keys::kEscape)},
        {SDL_CONTROLLER_BUTTON_START, "P"},
    };
    for (const Case& c : cases) {
        const auto down = press(pad, c.button, true);
        const auto up = press(pad, c.button, false);
        expectTap(down, up, c.code, SDL_GameControllerGetStringForButton(c.button));
    }
    // A button without a game key gives no event at all.
    EXPECT_TRUE(press(pad, SDL_CONTROLLER_BUTTON_X, true).empty());
}

TEST_F(Gamepads, LeftStickPointsLikeTheArrowsWithoutChatter) {
    SDL_Joystick* pad = plugIn();
    // The tilt that presses is larger than the one that keeps the key held: -30000 presses, -12000
    // still holds, 0 lets go. A stick trembling near one threshold thus cannot tap repeatedly.
    const auto up = tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_TRUE(tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, -12000).empty());  // still up
    const auto back = tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    expectTap(up, back, keys::extended(keys::kScanUp), "stick up");
    const auto right = tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // Slightly off centre still counts as released, as real sticks seldom rest at exactly 0.
    const auto centre = tilt(pad, SDL_CONTROLLER_AXIS_LEFTX, 100);
    expectTap(right, centre, keys::extended(keys::kScanRight), "stick right");
}

// Through the keyboard queue, stamped as the window backend stamps them: the
// press, the typematic repeat from 500 ms, and nothing after the release,
// however the stick wobbles while it is held, or joins the D-pad and leaves.
TEST_F(Gamepads, AHeldDirectionRepeatsLikeAHeldKeyUntilLetGo) {
    SDL_Joystick* pad = plugIn();
    struct Action {
        double atMs;
        std::function<std::vector<KeyEvent>()> act;
    };
    // Builds an action to be run later. The value is copied into the inner lambda because the
    // outer one's parameter is gone by then; pad outlives the cases and is taken by reference.
    const auto button = [&](bool down) { return [&, down] { return press(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, down); }; };
    const auto stick = [&](Sint16 value) { return [&, value] { return tilt(pad, SDL_CONTROLLER_AXIS_LEFTY, value); }; };
    struct Case {
        const char* what;
        std::vector<Action> actions;
    };
    // The stick's moves at 300 and 700 must not restart the repeat. In the last case two controls
    // hold the same key: the second adds no press at 200, and its return at 400 releases nothing
    // while the D-pad is down.
    const std::vector<Case> cases{
        {"D-pad", {{0, button(true)}, {990, button(false)}}},
        {"stick", {{0, stick(-30000)}, {300, stick(-12000)}, {700, stick(-32768)}, {990, stick(0)}}},
        {"D-pad, the stick pointing up too a while",
         {{0, button(true)}, {200, stick(-30000)}, {400, stick(0)}, {990, button(false)}}},
    };
    for (const Case& c : cases) {
        // A new queue for each case, so no held key or pending repeat carries over.
        platform::KeyboardQueue queue(15);
        std::vector<double> keyTimes;
        std::size_t next = 0;
        // Time is simulated in steps of 1 ms, so nothing here really sleeps.
        for (double now = 0; now <= 1500; ++now) {
            std::vector<KeyEvent> events;
            // At most one action runs per step, so the times must be whole, distinct and rising;
            // one out of order would block those after it.
            if (next < c.actions.size() && c.actions[next].atMs == now) events = c.actions[next++].act();
            for (KeyEvent& event : events) event.atMs = now;
            // Called every millisecond, even without events, so that repeats can fall due.
            queue.accept(events, now);
            while (!queue.empty()) {
                EXPECT_EQ(queue.pop(), keys::extended(keys::kScanUp)) << c.what;
                keyTimes.push_back(now);
            }
        }
        // The release at 990 comes just before the repeat due near 1000, which gives 1 + 15 keys.
        // Running on to 1500 shows that none follow.
        ASSERT_EQ(keyTimes.size(), 16u) << c.what;  // the press, then repeats at 500, 533, ..., 966
        EXPECT_EQ(keyTimes[0], 0) << c.what;
        for (std::size_t i = 1; i < keyTimes.size(); ++i)
            EXPECT_NEAR(keyTimes[i], platform::kRepeatDelayMs + (i - 1) * platform::kRepeatIntervalMs, 1.0) << c.what;
    }
}

TEST_F(Gamepads, SecondPadMovesTheRightPaddleAndUnpluggingLetsGo) {
    SDL_Joystick* first = plugIn();
    SDL_Joystick* second = plugIn();
    const auto up = press(second, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    const auto upAgain = press(second, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    expectTap(up, upAgain, "8", "second pad up");
    const auto down = tilt(second, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].code, "2");
    // The stick is still held down here, and the second pad's A button adds nothing.
    EXPECT_TRUE(press(second, SDL_CONTROLLER_BUTTON_A, true).empty());

    // Unplugged while held: the key is let go.
    unplug(second);
    // Unplugging already pumped the removal, so the release is waiting. It must carry the id of
    // the stick's press, or the key would stay held.
    const auto letGo = pads->takeEvents();
    ASSERT_EQ(letGo.size(), 1u);
    EXPECT_FALSE(letGo[0].pressed);
    EXPECT_EQ(letGo[0].id, down[0].id);

    // The first pad is still the first.
    const auto enter = press(first, SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_EQ(enter.size(), 1u);
    EXPECT_EQ(enter[0].code, std::string(1, keys::kEnter));
}

}  // namespace
