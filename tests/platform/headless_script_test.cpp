// The key script reader: what good lines turn into, and which line a bad one is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/services/platform.h"

namespace {

using platform::headless::EventKind;
using platform::headless::keyCodeFor;
using platform::headless::parseScript;
using platform::headless::ScriptEvent;
namespace keys = platform::keys;

std::string ch(char c) { return std::string(1, c); }

// These four build expected events with absolute times, whereas a script line gives the delay
// since the event before.
ScriptEvent key(double atMs, std::string code) { return {atMs, EventKind::key, std::move(code)}; }
ScriptEvent shot(double atMs, std::string name) { return {atMs, EventKind::shot, std::move(name)}; }
ScriptEvent closing(double atMs) { return {atMs, EventKind::close, {}}; }
// One event holds the whole text. Its time is that of the first character, and the others follow 1
// ms apart without events of their own.
ScriptEvent text(double atMs, std::string characters) { return {atMs, EventKind::text, std::move(characters)}; }

struct GoodScript {
    const char* what;
    std::string script;
    std::vector<ScriptEvent> events;
};

TEST(HeadlessScript, GoodScriptsGiveTheirEventsAtAbsoluteTimes) {
    // In the text case "ab" starts at 10 and ends at 11, so a delay of 5 puts "c" at 16. One blank
    // after the word text separates it, and the rest belongs to the characters. The longest line
    // subtracts 7 for "1 text ", which makes it exactly kLongestLineBytes. The byte-order mark is
    // a literal of its own, because a hex escape would otherwise swallow the digits of 10800.
    const std::vector<GoodScript> cases = {
        {"nothing", "", {}},
        {"only comments and blanks", "# a comment\n\n   \t\n   # indented comment\n", {}},
        {"one key", "100 key a", {key(100, "a")}},
        {"delays add up", "10 key a\n0 key b\n5 key c\n", {key(10, "a"), key(10, "b"), key(15, "c")}},
        {"decimal delays", "0.25 key a\n1.5 key ,\n", {key(0.25, "a"), key(1.75, ",")}},
        {"point forms", ".5 key a\n2. key b\n", {key(0.5, "a"), key(2.5, "b")}},
        {"a comma, a hash and a digit are keys", "1 key #\n1 key 7\n", {key(1, "#"), key(2, "7")}},
        {"blanks around the words", "  20   key\tEnter  \n", {key(20, ch(keys::kEnter))}},
        {"windows line ends", "1 key a\r\n2 shot s\r\n", {key(1, "a"), shot(3, "s")}},
        {"shot and close", "5 shot menu-1_A\n5 close\n", {shot(5, "menu-1_A"), closing(10)}},
        {"text keys 1 ms apart, next delay from the last",
         "10 text ab\n5 key c\n",
         {text(10, "ab"), key(16, "c")}},
        {"text keeps blanks and hashes", "0 text  x #y \n", {text(0, " x #y ")}},
        {"text after a comment line", "# set-up\n3 text Hi\n", {text(3, "Hi")}},
        {"a byte-order mark at the start", "\xEF\xBB\xBF" "10800 key a\r\n", {key(10800, "a")}},
        {"a line of the longest length", "1 text " + std::string(platform::headless::kLongestLineBytes - 7, 'x'),
         {text(1, std::string(platform::headless::kLongestLineBytes - 7, 'x'))}},
    };
    for (const auto& c : cases) {
        auto parsed = parseScript(c.script);
        // Fatal, so a script that fails to parse is reported with its line and message instead of
        // as a puzzling difference in events. The error is dereferenced only on failure, when it
        // is set.
        ASSERT_FALSE(parsed.error) << c.what << ": line " << parsed.error->line << ": " << parsed.error->message;
        // Compares the times exactly. The decimal delays in the table, such as 0.25 + 1.5 = 1.75,
        // have exact binary values, so no tolerance is needed.
        EXPECT_EQ(parsed.events, c.events) << c.what;
    }
}

TEST(HeadlessScript, EveryKeyNameHasItsCode) {
    // The codes are written as numbers so that a changed constant shows up here. F11 and F12 do
    // not continue the run that ends with F10 at 68.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Enter", ch(13)},
        {"Escape", ch(27)},
        {"Space", ch(32)},
        {"Backspace", ch(8)},
        {"Tab", ch(9)},
        {"Up", keys::extended(72)},
        {"Down", keys::extended(80)},
        {"Left", keys::extended(75)},
        {"Right", keys::extended(77)},
        {"Home", keys::extended(71)},
        {"End", keys::extended(79)},
        {"PageUp", keys::extended(73)},
        {"PageDown", keys::extended(81)},
        {"Insert", keys::extended(82)},
        {"Delete", keys::extended(83)},
        {"F1", keys::extended(59)},
        {"F2", keys::extended(60)},
        {"F3", keys::extended(61)},
        {"F4", keys::extended(62)},
        {"F5", keys::extended(63)},
        {"F6", keys::extended(64)},
        {"F7", keys::extended(65)},
        {"F8", keys::extended(66)},
        {"F9", keys::extended(67)},
        {"F10", keys::extended(68)},
        {"F11", keys::extended(133)},
        {"F12", keys::extended(134)},
        {"a", "a"},
        {"Z", "Z"},
        {"~", "~"},
        {"!", "!"},
    };
    // Each name is checked twice, by direct lookup and through a whole script line, so the parser
    // cannot drift from the table of names.
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(keyCodeFor(name), code) << name;
        auto parsed = parseScript("1 key " + name + "\n");
        ASSERT_FALSE(parsed.error) << name << ": " << parsed.error->message;
        EXPECT_EQ(parsed.events, std::vector<ScriptEvent>{key(1, code)}) << name;
    }
}

struct BadScript {
    std::string script;
    // Counted from 1, with comments and blank lines included, so that it matches what an editor
    // shows.
    int line;
    // Only a part of the message, so a row can pin what matters and leave the rest of the wording
    // open.
    std::string messagePart;
};

TEST(HeadlessScript, AMalformedLineIsReportedWithItsNumber) {
    // The limit on time applies to the running sum: 9999999999 + 2 is too late although each delay
    // alone is allowed. It also covers the last character of a text, as "abc" from 9999999999 ends
    // at 10000000001. The 400 nines are more than a double can hold and must still give the
    // ordinary message. With line ends of CR only, the line reported is the one where the first
    // lone CR stands.
    const std::vector<BadScript> cases = {
        {"10 press a", 1, "unknown event \"press\""},
        {"abc key a", 1, "bad delay \"abc\""},
        {"1.2.3 key a", 1, "bad delay"},
        {"1e3 key a", 1, "bad delay"},
        {". key a", 1, "bad delay"},
        {"-5 key a", 1, "negative delay \"-5\""},
        {"10", 1, "missing event"},
        {"10 key", 1, "key needs a key name"},
        {"10 key   ", 1, "key needs a key name"},
        {"10 key a b", 1, "extra argument \"b\""},
        {"10 key a # note", 1, "extra argument"},
        {"10 key Foo", 1, "unknown key \"Foo\""},
        {"10 key enter", 1, "unknown key \"enter\""},
        {"10 key F13", 1, "unknown key"},
        {"10 key ArrowUp", 1, "unknown key \"ArrowUp\""},  // the browser's names are not the script's
        {"10 key NumpadEnter", 1, "unknown key"},
        {"10 key Numpad8", 1, "unknown key"},
        {"10 close now", 1, "extra argument \"now\""},
        {"10 shot", 1, "shot needs a name"},
        {"10 shot a/b", 1, "bad shot name \"a/b\""},
        {"10 shot ../x", 1, "bad shot name"},
        {"10 shot a b", 1, "extra argument \"b\""},
        {"10 shot " + std::string(101, 'x'), 1, "shot name longer than 100"},
        {"10 text", 1, "text needs the characters"},
        {"10 text ", 1, "text needs the characters"},
        {"10 text ab\x01", 1, "character 3 is not a printable"},
        {"1 key a\n# fine\n\n2 bogus\n3 key b\n", 4, "unknown event"},
        {"1 key a\r\n2 key a\r\n3 key Nope\r\n", 3, "unknown key"},
        {"10000000001 key a", 1, "reaches past"},
        {"9999999999 key a\n2 key b\n", 2, "reaches past"},
        {"9999999999 text abc", 1, "reaches past"},
        {std::string(400, '9') + " key a", 1, "reaches past"},
        {"1 key a\r2 key b\r", 1, "the line ends are CR only"},
        {"# a comment\n1 key a\r2 key b\r", 2, "the line ends are CR only"},
        {"1 key a\n1 text " + std::string(platform::headless::kLongestLineBytes, 'x') + "\n", 2, "longer than 65536 bytes"},
        {"1 key a\n\xEF\xBB\xBF" "2 key b\n", 2, "bad delay"},  // a mark only counts at the start
    };
    for (const auto& c : cases) {
        auto parsed = parseScript(c.script);
        ASSERT_TRUE(parsed.error) << c.script;
        EXPECT_EQ(parsed.error->line, c.line) << c.script;
        EXPECT_NE(parsed.error->message.find(c.messagePart), std::string::npos)
            << c.script << " gave: " << parsed.error->message;
        // An error leaves no events at all, even when good lines came before the bad one, so a
        // caller cannot run half a script.
        EXPECT_TRUE(parsed.events.empty()) << c.script;
    }
}

TEST(HeadlessScript, ALongTextCostsItsOwnLengthOnly) {
    std::string script;
    // Each line takes 7 + 1000 + 1 bytes, so the script has 1,008,000 bytes.
    for (int i = 0; i < 1000; ++i) script += "1 text " + std::string(1000, 'x') + "\n";
    auto parsed = parseScript(script);
    ASSERT_FALSE(parsed.error);
    ASSERT_EQ(parsed.events.size(), 1000u);
    std::size_t held = 0;
    // Counts capacity and not size, so that spare room in the strings is measured too. With one
    // event per character, the event objects alone would go far past twice the script's size.
    for (const auto& event : parsed.events) held += event.argument.capacity() + sizeof event;
    EXPECT_LT(held, 2 * script.size());
    // A line's last key comes 999 ms after its first, and the next line starts 1 ms later, so
    // lines begin 1000 ms apart from 1, and the thousandth begins at 999001.
    EXPECT_EQ(parsed.events.back().atMs, 999 * 1000 + 1);  // each line 1 ms after the last key of the one before
}

TEST(HeadlessScript, MessagesShowTheScriptsTextEscapedAsEveryMessageDoes) {
    // The string constructor repeats only a single character, while a shown escape such as \x01 is
    // four.
    auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    // Quoted text is cut at 40 shown bytes. After 39 k's the two bytes of é would make 41, so the
    // whole character goes. Each \x01 is shown as four, so ten of them fill the 40. Valid
    // printable UTF-8 passes unchanged, while a stray 0xff and the control character c2 9b are
    // escaped byte by byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"10 shot a\x1b" "b", "bad shot name \"a\\x1bb\" (letters, digits, - and _ only)"},
        {"10 key \xff", "unknown key \"\\xff\""},
        {"10 key \xc3\xa9", "unknown key \"\xc3\xa9\""},
        {"10 key a \x7f", "extra argument \"\\x7f\""},
        {"10 key a \xc2\x9b" "2J", "extra argument \"\\xc2\\x9b2J\""},
        {"10 key " + std::string(50, 'k'), "unknown key \"" + std::string(40, 'k') + "...\""},
        // Cut before a character of UTF-8 that would not fit whole, and
        // escapes counted as they are shown.
        {"10 key " + std::string(39, 'k') + "\xc3\xa9", "unknown key \"" + std::string(39, 'k') + "...\""},
        {"10 key " + std::string(45, '\x01'), "unknown key \"" + repeated("\\x01", 10) + "...\""},
    };
    for (const auto& [script, message] : cases) {
        auto parsed = parseScript(script);
        ASSERT_TRUE(parsed.error) << script;
        EXPECT_EQ(parsed.error->message, message);
    }
}

TEST(HeadlessScript, MessagesStayOneReadableLine) {
    // The two controls take 8 shown characters and leave room for 32 k's. With the words, quotes
    // and dots around them the message comes to 57, well below the limit of 80.
    auto parsed = parseScript("10 key \x01\x02" + std::string(200, 'k') + "\n");
    ASSERT_TRUE(parsed.error);
    const auto& message = parsed.error->message;
    EXPECT_LT(message.size(), 80u) << message;
    // The range leaves out line feed and the other controls, so one raw byte slipping through
    // fails the test.
    for (char c : message) EXPECT_TRUE(c >= 32 && c <= 126) << message;
}

}  // namespace
