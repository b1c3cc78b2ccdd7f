// Outside text in messages: printable text and UTF-8 stay as they are, anything
// a terminal could obey is escaped.
#include "platform/forms/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::escapedForMessage;

// Runs a table of byte strings through escapedForMessage and compares the shown text. Well-formed
// UTF-8 passes unchanged, while control characters and each byte of a malformed sequence become
// visible escapes. Quotes and backslashes are not escaped, so the shown text cannot always be
// turned back into the original.
TEST(MessageText, ControlsAndBrokenUtf8AreEscapedAndTheRestKept) {
    struct Case {
        const char* what;
        // A std::string rather than a char pointer, because the NUL case needs its length of 3 to
        // survive.
        std::string text;
        std::string shown;
    };
    // One literal is split before "31m" because a hex escape takes in every hex digit that follows
    // it.
    const std::vector<Case> cases{
        {"nothing", "", ""},
        {"a plain path", "/home/ana/my games/delay-1.txt", "/home/ana/my games/delay-1.txt"},
        {"quotes and backslashes", "C:\\Games\\\"x\"", "C:\\Games\\\"x\""},
        {"UTF-8 of two, three and four bytes", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8f\x93", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8f\x93"},
        {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"the first character past the second block's controls", "\xc2\xa0", "\xc2\xa0"},
        {"an Escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line ends and tabs", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"a NUL", std::string("a\0b", 3), "a\\x00b"},
        {"DEL and the bell", "\x7f\x07", "\\x7f\\x07"},
        {"a control of the second block in UTF-8", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
        {"a lone continuation byte", "a\x80", "a\\x80"},
        {"a sequence cut at the end", "\xe6\x97", "\\xe6\\x97"},
        {"a sequence cut by an ASCII byte", "\xe6\x97x", "\\xe6\\x97x"},
        {"overlong forms", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"bytes that never start a sequence", "\xff\xfe", "\\xff\\xfe"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapedForMessage(c.text), c.shown) << c.what;
}

}  // namespace
