// The browser's key translation: KeyboardEvent code and key to the game's key
// events, with the same codes as the window; and the page's lines of key events
// read into them.
#include <gtest/gtest.h>

#include "platform/services/platform.h"
#include "platform/web/key_events.h"
#include "platform/web/page_keys.h"

namespace {

using platform::web::gameKeyCode;
using platform::web::KeyEventTranslator;
using platform::web::PageKey;
namespace keys = platform::keys;

// The count comes first and the character second, so ch(13) is a single byte of value 13 and not
// the text "13".
std::string ch(char c) { return std::string(1, c); }

// An empty expected means the key gives the game no code at all, which is a different outcome from
// a code that is an empty string.
struct CodeCase {
    const char* code;
    const char* key;
    std::optional<std::string> expected;
};

// Rows that share a code differ in the key, so neither column decides alone: Numpad8 gives the
// digit with "8" and the extended code 72 with "ArrowUp". The key \xc3\xa9 is one letter but two
// bytes in UTF-8, and "Dead" is what a browser reports for a dead key; both must give nothing
// rather than their first byte.
TEST(WebKeys, CodesFollowThePcKeyboard) {
    const CodeCase cases[] = {
        {"Enter", "Enter", ch(13)},
        {"NumpadEnter", "Enter", ch(13)},
        {"Escape", "Escape", ch(27)},
        {"Backspace", "Backspace", ch(8)},
        {"Tab", "Tab", ch(9)},
        {"ArrowUp", "ArrowUp", keys::extended(72)},
        {"ArrowDown", "ArrowDown", keys::extended(80)},
        {"ArrowLeft", "ArrowLeft", keys::extended(75)},
        {"ArrowRight", "ArrowRight", keys::extended(77)},
        {"F1", "F1", keys::extended(59)},
        {"F10", "F10", keys::extended(68)},
        {"Delete", "Delete", keys::extended(83)},
        // The keypad follows NumLock: the browser types its digit only when on.
        {"Numpad8", "8", ch('8')},
        {"Numpad8", "ArrowUp", keys::extended(72)},
        {"Numpad2", "2", ch('2')},
        {"Numpad2", "ArrowDown", keys::extended(80)},
        {"NumpadDecimal", ".", ch('.')},
        {"NumpadDecimal", "Delete", keys::extended(83)},
        {"Numpad5", "5", ch('5')},
        {"Numpad5", "Clear", std::nullopt},
        // Characters come from the key, whatever the layout.
        {"KeyA", "a", ch('a')},
        {"KeyQ", "A", ch('A')},
        {"Space", " ", ch(' ')},
        {"Comma", ",", ch(',')},
        {"ShiftLeft", "Shift", std::nullopt},
        {"KeyE", "\xc3\xa9", std::nullopt},
        {"Quote", "Dead", std::nullopt},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(gameKeyCode(c.code, c.key), c.expected) << c.code << " " << c.key;
}

// A release is told only the physical code and the time, so the translator has to remember what
// each held key gave when it went down. Two keys overlap here, so that remembering only the latest
// press would fail.
TEST(WebKeys, AReleaseGivesWhatThePressGave) {
    KeyEventTranslator translator;
    translator.keyDown("Numpad8", "8", false, 10);
    translator.keyDown("KeyA", "a", false, 11);
    // NumLock was switched off meanwhile: the release still matches the press.
    translator.keyUp("Numpad8", 20);
    translator.keyUp("KeyA", 21);
    auto events = translator.takeEvents();
    // This one stops the test on failure, since the checks below index up to events[3].
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_EQ(events[0].code, "8");
    EXPECT_EQ(events[0].atMs, 10);
    EXPECT_FALSE(events[2].pressed);
    EXPECT_EQ(events[2].code, "8");
    // The id ties a release to its press: events 0 and 2 are Numpad8, 1 and 3 are KeyA, and keys
    // held together must have different ids.
    EXPECT_EQ(events[2].id, events[0].id);
    EXPECT_EQ(events[3].code, "a");
    EXPECT_EQ(events[3].id, events[1].id);
    EXPECT_NE(events[0].id, events[1].id);
    // Taking the events also empties the queue, so none is delivered twice.
    EXPECT_TRUE(translator.takeEvents().empty());
}

// Of the six calls only the first ArrowUp press may give an event. The release of ShiftLeft must
// stay silent too, because its press gave nothing to match.
TEST(WebKeys, RepeatsUnknownKeysAndStrayReleasesGiveNothing) {
    KeyEventTranslator translator;
    translator.keyUp("KeyA", 1);
    translator.keyDown("ShiftLeft", "Shift", false, 2);
    translator.keyDown("ArrowUp", "ArrowUp", false, 3);
    translator.keyDown("ArrowUp", "ArrowUp", true, 4);
    translator.keyDown("ArrowUp", "ArrowUp", false, 5);  // a second down without an up
    translator.keyUp("ShiftLeft", 6);
    auto events = translator.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, keys::extended(72));
}

struct PageKeysCase {
    const char* what;
    const char* text;
    std::vector<PageKey> expected;
};

// A line has five fields parted by tabs: d or u for down or up, the code, the key, the time in ms,
// and r for a repeat or - for none. The key field may be empty but its tabs must stand, as in the
// release of ArrowUp.
TEST(WebKeys, ThePagesLinesAreReadFieldByField) {
    const PageKeysCase cases[] = {
        {"nothing", "", {}},
        {"a press", "d\tKeyA\ta\t12.5\t-", {{true, "KeyA", "a", 12.5, false}}},
        {"a release with no character", "u\tArrowUp\t\t3\t-", {{false, "ArrowUp", "", 3, false}}},
        {"a repeat", "d\tKeyA\ta\t7\tr", {{true, "KeyA", "a", 7, true}}},
        {"lines in order, a final newline",
         "d\tSpace\t \t1\t-\nu\tSpace\t\t2.25\t-\n",
         {{true, "Space", " ", 1, false}, {false, "Space", "", 2.25, false}}},
        // A tab typed is a field of its own: the line no longer has five.
        {"a line of four or six fields is skipped",
         "d\tTab\t\t1\nd\tKeyB\tb\t2\t-\nd\tTab\t\t\t3\t-",
         {{true, "KeyB", "b", 2, false}}},
        {"an empty line between", "d\tKeyA\ta\t1\t-\n\nu\tKeyA\t\t2\t-",
         {{true, "KeyA", "a", 1, false}, {false, "KeyA", "", 2, false}}},
    };
    for (const PageKeysCase& c : cases) {
        auto keys = platform::web::parsePageKeys(c.text);
        // The sizes must agree before the loop below indexes both lists by the same i.
        ASSERT_EQ(keys.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].down, c.expected[i].down) << c.what << " " << i;
            EXPECT_EQ(keys[i].code, c.expected[i].code) << c.what << " " << i;
            EXPECT_EQ(keys[i].key, c.expected[i].key) << c.what << " " << i;
            // Exact comparison holds because the fractions used, 12.5 and 2.25, have exact binary
            // forms.
            EXPECT_EQ(keys[i].atMs, c.expected[i].atMs) << c.what << " " << i;
            EXPECT_EQ(keys[i].repeat, c.expected[i].repeat) << c.what << " " << i;
        }
    }
}

TEST(WebKeys, ThePagesLinesBecomeTheGamesEvents) {
    KeyEventTranslator translator;
    // Four lines become two events: the repeat and ShiftLeft drop out. The arrow's key field is
    // empty, so its code alone must be enough to find the extended code.
    platform::web::feedPageKeys("d\tArrowUp\t\t5\t-\nd\tArrowUp\t\t6\tr\nd\tShiftLeft\t\t7\t-\n"
                                "u\tArrowUp\t\t9.5\t-",
                                translator);
    auto events = translator.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_EQ(events[0].code, keys::extended(72));
    EXPECT_EQ(events[0].atMs, 5);
    EXPECT_FALSE(events[1].pressed);
    EXPECT_EQ(events[1].atMs, 9.5);
    // ShiftLeft went down and never came up in these lines, yet it does not count as held.
    EXPECT_FALSE(translator.anyHeld());
}

}  // namespace
