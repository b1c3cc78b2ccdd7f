// The second player's keys as the host gives them to the game: what the game
// asked for, and nothing else; the name's note cut for the title only.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/net/remote_keys.h"
#include "platform/net/title_note.h"

namespace platform::net {
namespace {

// The length is given because the code starts with a zero byte, at which a string made from the
// literal alone would end.
const std::string kUp("\0H", 2);
const std::string kDown("\0P", 2);
const std::string kEscape("\x1b");

InputWanted upDown(std::string up, std::string down) {
    InputWanted wanted;
    wanted.remote = RemoteInput::upDown;
    wanted.upDown = {std::move(up), std::move(down)};
    return wanted;
}

// Typing is asked for in two fields, and both are set here: the typing flag and the kind of remote
// input.
InputWanted typing() {
    InputWanted wanted;
    wanted.typing = true;
    wanted.remote = RemoteInput::typing;
    return wanted;
}

struct KeyCase {
    const char* what;
    InputWanted wanted;
    std::string key;                  // the joiner's
    std::optional<std::string> game;  // what the game gets; nothing for none
};

// Each case gets a new RemoteKeys, so no key held in one case can reach the next. What is wanted
// is set first, then the key is taken, and only then are the events collected.
TEST(RemoteKeys, TheGameGetsOnlyWhatItAskedFor) {
    // An arrow is turned into the game's own code, so Up becomes "w" when the game asked for w and
    // s. Escape is held back in every mode, and also after that turning: when the game's up is
    // Escape, the joiner's Up gives nothing.
    const KeyCase cases[] = {
        {"Up gives the game's up", upDown("8", "2"), kUp, "8"},
        {"Down gives the game's down", upDown("8", "2"), kDown, "2"},
        {"the game's own up key", upDown("8", "2"), "8", "8"},
        {"the game's own down key", upDown("8", "2"), "2", "2"},
        {"other keys give nothing", upDown("8", "2"), "a", std::nullopt},
        {"Enter gives nothing", upDown("8", "2"), "\r", std::nullopt},
        {"other keys asked for", upDown("w", "s"), kUp, "w"},
        {"... and their own", upDown("w", "s"), "s", "s"},
        {"... and not the keypad's", upDown("w", "s"), "8", std::nullopt},
        {"a letter typed", typing(), "a", "a"},
        {"a space typed", typing(), " ", " "},
        {"Enter typed", typing(), "\r", "\r"},
        {"Backspace typed", typing(), "\b", "\b"},
        {"no arrows in typing", typing(), kUp, std::nullopt},
        {"nothing when nothing is wanted", InputWanted{}, "a", std::nullopt},
        {"... not even up", InputWanted{}, kUp, std::nullopt},
        {"Escape with up and down", upDown("8", "2"), kEscape, std::nullopt},
        {"Escape while typing", typing(), kEscape, std::nullopt},
        {"Escape asked for as up", upDown(kEscape, "2"), kUp, std::nullopt},
        {"... or given as itself", upDown(kEscape, "2"), kEscape, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteKeys keys([](char) {});
        keys.wanted(c.wanted, 0);
        keys.take(true, c.key, 7, 5);
        std::vector<std::uint32_t> numbers;
        const std::vector<KeyEvent> given = keys.takeGiven(numbers, 5);
        if (!c.game) {
            EXPECT_TRUE(given.empty());
            continue;
        }
        // The assertion ends the test when nothing was given, before given[0] is read.
        ASSERT_EQ(given.size(), 1u);
        EXPECT_TRUE(given[0].pressed);
        EXPECT_EQ(given[0].code, *c.game);
        EXPECT_EQ(given[0].atMs, 5);
        // The joiner's number comes out beside the event made from its key, so the caller can tell
        // which key the game received.
        EXPECT_EQ(numbers, std::vector<std::uint32_t>{7});
    }
}

// The host's own keys' ids are scan codes and characters, all below 0x10000:
// a remote up held while the host's own 8 repeats must not end its repeat.
TEST(RemoteKeys, HeldKeysAreLetGoWithTheirOwnIdsWhenTheGameStopsWantingThem) {
    RemoteKeys keys([](char) {});
    keys.wanted(upDown("8", "2"), 0);
    keys.take(true, kUp, 1, 1);
    keys.take(true, "2", 2, 1);
    std::vector<std::uint32_t> numbers;
    const std::vector<KeyEvent> pressed = keys.takeGiven(numbers, 1);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_GE(pressed[0].id, 0x10000);
    EXPECT_GE(pressed[1].id, 0x10000);
    // Two held keys need two ids, or letting go of one would end the other.
    EXPECT_NE(pressed[0].id, pressed[1].id);

    // Nobody released these keys: the change of what is wanted makes the releases itself, at its
    // own time, 9. Without them the game would go on holding both.
    keys.wanted(InputWanted{}, 9);
    const std::vector<KeyEvent> released = keys.takeGiven(numbers, 9);
    ASSERT_EQ(released.size(), 2u);
    for (const KeyEvent& key : released) {
        EXPECT_FALSE(key.pressed);
        EXPECT_EQ(key.atMs, 9);
        // The releases may come in either order, but id and code must belong together: the first
        // id with "8", the second with "2".
        EXPECT_TRUE((key.id == pressed[0].id && key.code == "8") || (key.id == pressed[1].id && key.code == "2"))
            << key.id << " " << key.code;
    }
    // A release that comes after is of nothing the game holds.
    keys.take(false, kUp, 3, 10);
    EXPECT_TRUE(keys.takeGiven(numbers, 10).empty());
}

TEST(RemoteKeys, ALongNameReachesTheGameWholeAndTheTitleCut) {
    const std::string name(45, 'n');
    TitleNote note;
    // The note is declared before the keys because their callback holds a reference to it and must
    // not outlive it.
    note.playerSeated();
    RemoteKeys keys([&](char c) { note.typed(c); });
    keys.wanted(typing(), 0);
    // wanted has to come before this loop, since keys taken while nothing is wanted are dropped.
    // Each character goes two ways, to the game as an event and to the note through the callback.
    for (char c : name + "\r") keys.take(true, std::string(1, c), 0, 0);
    std::vector<std::uint32_t> numbers;
    std::string game;
    for (const KeyEvent& key : keys.takeGiven(numbers, 0)) game += key.code;
    EXPECT_EQ(game, name + "\r");
    // Of the 45 characters the title keeps 40, while the game above got all 45 and the Enter. The
    // second argument is the count of watchers, added after the cut, so a long name does not push
    // it out.
    EXPECT_EQ(note.text("", 0), name.substr(0, 40));
    EXPECT_EQ(note.text("", 2), name.substr(0, 40) + ", 2 watching");
}

}  // namespace
}  // namespace platform::net
