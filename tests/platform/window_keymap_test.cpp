// The window's key translation: host keys and typed text to the game's key
// events, and the keys the window keeps for itself.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/services/platform.h"
#include "platform/window/keymap.h"

namespace {

using platform::KeyEvent;
using platform::KeyTranslator;
using platform::WindowKey;
namespace keys = platform::keys;

// Checks the key translation in two layers. The plain functions directKeyCode, windowKeyFor and
// volumeAfter are compared with tables of cases; KeyTranslator is fed as a host would feed it,
// through the Translator fixture. There a key goes down, any text it typed follows, and the end of
// the batch closes the step, after which the queued events are taken and compared in order. That
// order matters: a character key gets its code from the text behind it, and a keypad key from
// whether text came at all.
std::string ch(char c) { return std::string(1, c); }

struct DirectCase {
    SDL_Scancode scancode;
    bool numLock;
    // Empty where the key has no code of its own: A and Space wait for the text they type, and
    // Left Shift types nothing.
    std::optional<std::string> code;
};

TEST(WindowKeymap, DirectCodesFollowThePcKeyboard) {
    // With NumLock off a keypad key shares the code of its twin, so KP_8 expects extended(72) like
    // Up; with it on the expected code is the character '8'. Down keeps extended(80) even with
    // NumLock on, and KP_5 has no twin, so it stays empty with NumLock off.
    const DirectCase cases[] = {
        {SDL_SCANCODE_RETURN, false, ch(13)},
        {SDL_SCANCODE_KP_ENTER, true, ch(13)},
        {SDL_SCANCODE_ESCAPE, false, ch(27)},
        {SDL_SCANCODE_BACKSPACE, false, ch(8)},
        {SDL_SCANCODE_TAB, false, ch(9)},
        {SDL_SCANCODE_UP, false, keys::extended(72)},
        {SDL_SCANCODE_DOWN, true, keys::extended(80)},
        {SDL_SCANCODE_LEFT, false, keys::extended(75)},
        {SDL_SCANCODE_RIGHT, false, keys::extended(77)},
        {SDL_SCANCODE_HOME, false, keys::extended(71)},
        {SDL_SCANCODE_END, false, keys::extended(79)},
        {SDL_SCANCODE_PAGEUP, false, keys::extended(73)},
        {SDL_SCANCODE_PAGEDOWN, false, keys::extended(81)},
        {SDL_SCANCODE_INSERT, false, keys::extended(82)},
        {SDL_SCANCODE_DELETE, false, keys::extended(83)},
        {SDL_SCANCODE_F1, false, keys::extended(59)},
        {SDL_SCANCODE_F10, false, keys::extended(68)},
        {SDL_SCANCODE_KP_8, false, keys::extended(72)},
        {SDL_SCANCODE_KP_2, false, keys::extended(80)},
        {SDL_SCANCODE_KP_4, false, keys::extended(75)},
        {SDL_SCANCODE_KP_6, false, keys::extended(77)},
        {SDL_SCANCODE_KP_7, false, keys::extended(71)},
        {SDL_SCANCODE_KP_1, false, keys::extended(79)},
        {SDL_SCANCODE_KP_9, false, keys::extended(73)},
        {SDL_SCANCODE_KP_3, false, keys::extended(81)},
        {SDL_SCANCODE_KP_0, false, keys::extended(82)},
        {SDL_SCANCODE_KP_PERIOD, false, keys::extended(83)},
        {SDL_SCANCODE_KP_8, true, ch('8')},
        {SDL_SCANCODE_KP_0, true, ch('0')},
        {SDL_SCANCODE_KP_PERIOD, true, ch('.')},
        {SDL_SCANCODE_A, false, std::nullopt},
        {SDL_SCANCODE_SPACE, false, std::nullopt},
        {SDL_SCANCODE_KP_5, false, std::nullopt},
        {SDL_SCANCODE_LSHIFT, false, std::nullopt},
    };
    for (const DirectCase& c : cases)
        EXPECT_EQ(platform::directKeyCode(c.scancode, c.numLock), c.code)
            << SDL_GetScancodeName(c.scancode) << (c.numLock ? " with NumLock" : "");
}

TEST(WindowKeymap, WindowKeepsFullscreenAndScreenshotKeys) {
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F11, false), WindowKey::toggleFullscreen);
    // The second argument is Alt: Enter is the window's only with it held, and a plain Enter,
    // checked below, is left to the game.
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_RETURN, true), WindowKey::toggleFullscreen);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_KP_ENTER, true), WindowKey::toggleFullscreen);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F12, false), WindowKey::screenshot);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_RETURN, false), WindowKey::none);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_A, true), WindowKey::none);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F10, false, true), WindowKey::toggleMute);
    // Without the third argument Ctrl counts as not held, and F10 must then be given up, because
    // the game has a code for it, extended(68).
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F10, false), WindowKey::none);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F9, false), WindowKey::nextDisplay);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F9, true), WindowKey::nextDisplay);
    EXPECT_EQ(platform::windowKeyFor(SDL_SCANCODE_F8, false), WindowKey::none);
}

// Ctrl+F9 and Ctrl+F11 are the volume's before F9 and F11 are the display's
// and fullscreen's; the keyboard's own keys too. Ctrl with other keys types.
TEST(WindowKeymap, WindowKeepsTheVolumeKeys) {
    struct Case {
        int scancode;
        bool alt, ctrl;
        WindowKey key;
    };
    // F9 and F11 are listed with Ctrl alone, with Ctrl and Alt, and with neither, which shows that
    // Ctrl decides and Alt does not change the volume keys. F12 stays the screenshot key under
    // Ctrl.
    const Case cases[]{
        {SDL_SCANCODE_F9, false, true, WindowKey::volumeDown},
        {SDL_SCANCODE_F9, true, true, WindowKey::volumeDown},
        {SDL_SCANCODE_F11, false, true, WindowKey::volumeUp},
        {SDL_SCANCODE_F11, true, true, WindowKey::volumeUp},
        {SDL_SCANCODE_F10, false, true, WindowKey::toggleMute},
        {SDL_SCANCODE_F9, false, false, WindowKey::nextDisplay},
        {SDL_SCANCODE_F11, false, false, WindowKey::toggleFullscreen},
        {SDL_SCANCODE_F12, false, true, WindowKey::screenshot},
        {SDL_SCANCODE_VOLUMEDOWN, false, false, WindowKey::volumeDown},
        {SDL_SCANCODE_VOLUMEUP, false, false, WindowKey::volumeUp},
        {SDL_SCANCODE_MUTE, false, false, WindowKey::toggleMute},
        {SDL_SCANCODE_AUDIOMUTE, false, false, WindowKey::toggleMute},
        {SDL_SCANCODE_F8, false, true, WindowKey::none},
        {SDL_SCANCODE_A, false, true, WindowKey::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::windowKeyFor(c.scancode, c.alt, c.ctrl), c.key)
            << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.scancode)) << (c.alt ? " with Alt" : "") << (c.ctrl ? " with Ctrl" : "");
}

// Each step lands on the next multiple of ten, and never leaves 0 to 100.
TEST(WindowKeymap, VolumeStepsByTenWithinItsBounds) {
    struct Case {
        WindowKey key;
        int from, to;
    };
    // From 55 the step goes up to 60 or down to 50, not to 65 or 45. Starting values already out
    // of range come back to the nearest bound, 250 to 100 and -5 to 0, and a key that is not a
    // volume key leaves 55 alone.
    const Case cases[]{
        {WindowKey::volumeUp, 50, 60},  {WindowKey::volumeUp, 55, 60},   {WindowKey::volumeUp, 90, 100},
        {WindowKey::volumeUp, 95, 100}, {WindowKey::volumeUp, 100, 100}, {WindowKey::volumeUp, 0, 10},
        {WindowKey::volumeDown, 50, 40}, {WindowKey::volumeDown, 55, 50}, {WindowKey::volumeDown, 10, 0},
        {WindowKey::volumeDown, 5, 0},   {WindowKey::volumeDown, 0, 0},   {WindowKey::volumeDown, 100, 90},
        {WindowKey::nextDisplay, 55, 55}, {WindowKey::volumeUp, 250, 100}, {WindowKey::volumeDown, -5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::volumeAfter(c.key, c.from), c.to)
            << (c.key == WindowKey::volumeUp ? "up" : "down") << " from " << c.from;
    EXPECT_EQ(platform::kVolumeStep, 10);
}

// GoogleTest builds a new fixture for each test, so no held key or queued event passes from one
// test to the next.
class Translator : public ::testing::Test {
protected:
    // One batch of host events: a key down, its text (if any), the end of the batch.
    void press(SDL_Scancode scancode, const char* text = nullptr, bool alt = false) {
        lastWindowKey = keys.keyDown(scancode, alt, false);
        if (text) keys.text(text);
        keys.endOfBatch();
    }
    void release(SDL_Scancode scancode) {
        keys.keyUp(scancode);
        keys.endOfBatch();
    }
    std::vector<KeyEvent> events() { return keys.takeEvents(); }

    KeyTranslator keys;
    WindowKey lastWindowKey = WindowKey::none;
};

void expectEvents(const std::vector<KeyEvent>& actual, const std::vector<KeyEvent>& expected) {
    // A size mismatch leaves this helper at once, so the loop cannot index past the shorter list;
    // the calling test still runs on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].pressed, expected[i].pressed) << "event " << i;
        EXPECT_EQ(actual[i].code, expected[i].code) << "event " << i;
        EXPECT_EQ(actual[i].id, expected[i].id) << "event " << i;
    }
}

TEST_F(Translator, TypedCharacterIsPressedAndReleasedByItsKey) {
    // The text gives the code and the scancode gives the id. The release brings no text, so the
    // translator has to remember the "A" for it.
    press(SDL_SCANCODE_A, "A");
    release(SDL_SCANCODE_A);
    expectEvents(events(), {{true, "A", SDL_SCANCODE_A}, {false, "A", SDL_SCANCODE_A}});
}

TEST_F(Translator, ExtendedKeyNeedsNoText) {
    press(SDL_SCANCODE_UP);
    release(SDL_SCANCODE_UP);
    expectEvents(events(), {{true, keys::extended(72), SDL_SCANCODE_UP}, {false, keys::extended(72), SDL_SCANCODE_UP}});
}

TEST_F(Translator, KeypadFollowsWhatTheHostTyped) {
    // No NumLock state is passed in; the same key gives "8" when text arrives in its batch and
    // extended(72) when the batch ends without any.
    press(SDL_SCANCODE_KP_8, "8");  // NumLock on
    release(SDL_SCANCODE_KP_8);
    press(SDL_SCANCODE_KP_8);  // NumLock off: no text
    release(SDL_SCANCODE_KP_8);
    expectEvents(events(), {{true, "8", SDL_SCANCODE_KP_8},
                            {false, "8", SDL_SCANCODE_KP_8},
                            {true, keys::extended(72), SDL_SCANCODE_KP_8},
                            {false, keys::extended(72), SDL_SCANCODE_KP_8}});
}

TEST_F(Translator, KeypadTapWithinOneBatchIsStillPressedFirst) {
    keys.keyDown(SDL_SCANCODE_KP_4, false, false);
    // The key comes up before the batch has shown whether text follows, so the undecided press has
    // to be queued ahead of this release.
    keys.keyUp(SDL_SCANCODE_KP_4);
    keys.endOfBatch();
    expectEvents(events(), {{true, keys::extended(75), SDL_SCANCODE_KP_4}, {false, keys::extended(75), SDL_SCANCODE_KP_4}});
}

TEST_F(Translator, HostRepeatsAreIgnored) {
    press(SDL_SCANCODE_B, "b");
    // The repeat is dropped together with its text; a "b" let through as text of no key would
    // become an extra tap.
    keys.keyDown(SDL_SCANCODE_B, false, true);
    keys.text("b");
    keys.endOfBatch();
    keys.keyDown(SDL_SCANCODE_DOWN, false, false);
    keys.keyDown(SDL_SCANCODE_DOWN, false, true);
    release(SDL_SCANCODE_B);
    release(SDL_SCANCODE_DOWN);
    expectEvents(events(), {{true, "b", SDL_SCANCODE_B},
                            {true, keys::extended(80), SDL_SCANCODE_DOWN},
                            {false, "b", SDL_SCANCODE_B},
                            {false, keys::extended(80), SDL_SCANCODE_DOWN}});
}

TEST_F(Translator, WindowKeysNeverReachTheGame) {
    press(SDL_SCANCODE_RETURN, nullptr, true);
    EXPECT_EQ(lastWindowKey, WindowKey::toggleFullscreen);
    // The release carries no Alt, so on its own it looks like a plain Enter; it must add no event,
    // as its press added none.
    release(SDL_SCANCODE_RETURN);
    press(SDL_SCANCODE_F11);
    EXPECT_EQ(lastWindowKey, WindowKey::toggleFullscreen);
    release(SDL_SCANCODE_F11);
    press(SDL_SCANCODE_F12);
    EXPECT_EQ(lastWindowKey, WindowKey::screenshot);
    release(SDL_SCANCODE_F12);
    // press() has no Ctrl parameter, so the Ctrl cases call keyDown directly, with Ctrl as the
    // fourth argument; the release then ends the batch.
    lastWindowKey = keys.keyDown(SDL_SCANCODE_F10, false, false, true);
    EXPECT_EQ(lastWindowKey, WindowKey::toggleMute);
    release(SDL_SCANCODE_F10);
    press(SDL_SCANCODE_F9);
    EXPECT_EQ(lastWindowKey, WindowKey::nextDisplay);
    release(SDL_SCANCODE_F9);
    lastWindowKey = keys.keyDown(SDL_SCANCODE_F9, false, false, true);
    EXPECT_EQ(lastWindowKey, WindowKey::volumeDown);
    release(SDL_SCANCODE_F9);
    lastWindowKey = keys.keyDown(SDL_SCANCODE_F11, false, false, true);
    EXPECT_EQ(lastWindowKey, WindowKey::volumeUp);
    release(SDL_SCANCODE_F11);
    EXPECT_TRUE(events().empty());
    // A plain Enter afterwards is the game's again.
    press(SDL_SCANCODE_RETURN);
    expectEvents(events(), {{true, ch(13), SDL_SCANCODE_RETURN}});
}

TEST_F(Translator, CharactersOutsidePrintableAsciiAreDropped) {
    // One character in two UTF-8 bytes, both above the ASCII range; neither may come through as a
    // code of its own.
    press(SDL_SCANCODE_E, "\xc3\xa9");  // e acute
    release(SDL_SCANCODE_E);
    press(SDL_SCANCODE_LCTRL);  // a key that types nothing
    release(SDL_SCANCODE_LCTRL);
    EXPECT_TRUE(events().empty());
}

TEST_F(Translator, TextOfNoKeyIsATap) {
    keys.text("xy");  // an input method's composed text, after its keys' batch
    const auto out = events();
    // Two characters make two presses and two releases, and the count is checked before the list
    // is indexed.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].code, "x");
    EXPECT_TRUE(out[0].pressed);
    EXPECT_FALSE(out[1].pressed);
    EXPECT_EQ(out[0].id, out[1].id);
    EXPECT_EQ(out[2].code, "y");
    EXPECT_EQ(out[2].id, out[3].id);
    EXPECT_NE(out[0].id, out[2].id);
}

TEST_F(Translator, KeyHoldsOnlyTheLastCharacterItTyped) {
    press(SDL_SCANCODE_APOSTROPHE, "'e");  // a dead key, then a letter it did not combine with
    release(SDL_SCANCODE_APOSTROPHE);
    const auto out = events();
    // The apostrophe is released before "e" is pressed, and only "e" stays held until the key
    // comes up, so one key yields two full pairs of events.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].code, "'");
    EXPECT_EQ(out[1].code, "'");
    EXPECT_FALSE(out[1].pressed);
    expectEvents({out[2], out[3]}, {{true, "e", SDL_SCANCODE_APOSTROPHE}, {false, "e", SDL_SCANCODE_APOSTROPHE}});
}

}  // namespace
