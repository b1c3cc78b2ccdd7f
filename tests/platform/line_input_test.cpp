// The line input: echo, Backspace, the answer's length limit, ignored keys,
// "Redo from start", and the parsing of text and number answers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/forms/line_input.h"
#include "platform_fixture.h"

namespace {

using platform_testing::PlatformTest;
namespace keys = platform::keys;
using platform::parseIntegerAnswer;
using platform::parseRealAnswer;
using platform::parseTextAnswer;

// Scripts keystrokes into the test backend and checks what the line input makes of them. A fixture
// test queues its keys first and then calls io.inputLine, which reads them; the returned answer,
// the screen and the cursor show the result. The parsing tests call the parsers directly, without
// backend or screen, and pin the rules that decide whether an answer is taken or asked for again.
const std::string kBackspace(1, keys::kBackspace);

class LineInput : public PlatformTest {
protected:
    // Queues one whole answer with its Enter. It must run before the inputLine that reads it; two
    // calls in a row supply a refused answer and its replacement.
    void type(const std::string& text) {
        backend.text(text);
        backend.enter();
    }
};

TEST_F(LineInput, EchoesThePromptAndTheTypingThenEndsTheLine) {
    type("Bob");
    EXPECT_EQ(io.inputLine("What is your name"), "Bob");
    EXPECT_EQ(textRow(1), "What is your name? Bob");
    EXPECT_EQ(io.cursorRow(), 2);
    EXPECT_EQ(io.cursorColumn(), 1);
}

// The backend hears that a typed answer is wanted (a phone then shows its
// keyboard) while the line input reads one, and of what kind, and that it is
// no longer once the answer is in, a refused answer asked for again included.
TEST_F(LineInput, TellsTheBackendWhileATypedAnswerIsWanted) {
    using platform::InputWanted;
    using platform::RemoteInput;
    type("Bob");
    io.inputLine("Name");
    type("x");
    type("12.5");
    float real = 0;
    io.inputLine("Delay", real);
    // The second flag is true for a number and false for text. Name gives one on-and-off pair;
    // Delay gives two, because "x" is refused and 12.5 is the second attempt.
    const std::vector<InputWanted> expected{{true, false}, {}, {true, true}, {}, {true, true}, {}};
    EXPECT_EQ(backend.wanted, expected);

    backend.wanted.clear();
    type("Ann");
    {
        // The guard reports remote typing when it is made and withdraws it when destroyed, so the
        // inner block must close before the comparison or the last, empty entry would be absent.
        platform::RemoteInputOpen typing(io, RemoteInput::typing);
        io.inputLine("Player 2, what is your name");
    }
    const std::vector<InputWanted> remote{
        {false, false, RemoteInput::typing}, {true, false, RemoteInput::typing}, {false, false, RemoteInput::typing}, {}};
    EXPECT_EQ(backend.wanted, remote);
}

TEST_F(LineInput, BackspaceErasesTheLastCharacterAlsoOnScreen) {
    backend.text("Bobx");
    backend.key(kBackspace);
    backend.key(kBackspace);
    backend.text("b");
    backend.enter();
    EXPECT_EQ(io.inputLine("Name"), "Bob");
    EXPECT_EQ(textRow(1), "Name? Bob");
}

TEST_F(LineInput, BackspaceWithNothingTypedLeavesThePrompt) {
    backend.key(kBackspace);
    type("x");
    EXPECT_EQ(io.inputLine("Name"), "x");
    EXPECT_EQ(textRow(1), "Name? x");
}

TEST_F(LineInput, BackspaceGoesBackOverAWrappedRow) {
    std::string prompt(76, 'p');  // with "? " the typing starts in column 79
    backend.text("abc");          // a in 79, b in 80, c at the start of row 2
    // The first Backspace wipes c from row 2, the second steps back to row 1 and wipes b, so Z
    // lands in column 80.
    backend.key(kBackspace);
    backend.key(kBackspace);
    type("Z");
    EXPECT_EQ(io.inputLine(prompt), "aZ");
    EXPECT_EQ(textRow(1), prompt + "? aZ");
    EXPECT_EQ(textRow(2), "");
    EXPECT_EQ(io.cursorRow(), 2);
}

TEST_F(LineInput, BackspaceOnTheGraphicsScreenBlanksTheCell) {
    io.setGraphicsScreen();
    io.setTextColour(15);
    backend.text("ab");
    backend.key(kBackspace);
    backend.enter();
    EXPECT_EQ(io.inputLine(""), "a");
    // "? a" fills columns 1-3; the b's cell (column 4) is blank again.
    EXPECT_GT(countPixels(15), 0);
    // A cell is 8 pixels wide, so column 4 spans x = (4 - 1) * 8 = 24 to 31. The pixel count above
    // keeps this check from passing on a screen where nothing was drawn.
    for (int y = 0; y < 8; ++y)
        for (int x = 24; x < 32; ++x) EXPECT_EQ(pixel(x, y), 0);
}

TEST_F(LineInput, ExtendedAndControlKeysAreIgnored) {
    backend.text("a");
    backend.key(keys::extended(keys::kScanUp));
    backend.key(std::string(1, keys::kEscape));
    backend.key(std::string(1, keys::kTab));
    // The length is given because a string made from a plain "\0" literal would be empty.
    backend.key(std::string(1, '\0'));
    type("b");
    EXPECT_EQ(io.inputLine("Q"), "ab");
    EXPECT_EQ(textRow(1), "Q? ab");
}

TEST_F(LineInput, AnAnswerStopsAt255Characters) {
    type(std::string(300, 'k'));
    EXPECT_EQ(io.inputLine("Q"), std::string(255, 'k'));
}

TEST_F(LineInput, ARejectedAnswerIsAskedAgain) {
    type("a,b");
    type("  \"a, b\"  ");
    EXPECT_EQ(io.inputLine("Name"), "a, b");
    EXPECT_EQ(textRow(1), "Name? a,b");
    EXPECT_EQ(textRow(2), "Redo from start");
    EXPECT_EQ(textRow(3), "Name? " "  \"a, b\"");
    EXPECT_EQ(io.cursorRow(), 4);
}

TEST_F(LineInput, IntegerAnswers) {
    struct Case {
        const char* typed;
        std::int32_t value;
    };
    // Halves go to the even neighbour (2.5 to 2, 3.5 to 4), an empty answer counts as 0, and &O17
    // is octal, 8 + 7 = 15.
    const Case cases[] = {{"&H100", 256}, {"2.5", 2}, {"3.5", 4}, {"", 0}, {"-7", -7}, {"&O17", 15}, {"1E3", 1000}};
    for (const auto& c : cases) {
        type(c.typed);
        // Starting at -1 shows that the empty answer really stores 0.
        std::int32_t answer = -1;
        io.inputLine("N", answer);
        EXPECT_EQ(answer, c.value) << c.typed;
    }
}

TEST_F(LineInput, ANumberTooLargeIsAskedAgain) {
    type("99999999999");
    type("abc");
    type("250");
    std::int32_t answer = 0;
    io.inputLine("Delay", answer);
    EXPECT_EQ(answer, 250);
    // Each refusal uses two rows, prompt and message, so the third prompt stands on row 5.
    EXPECT_EQ(textRow(2), "Redo from start");
    EXPECT_EQ(textRow(4), "Redo from start");
    EXPECT_EQ(textRow(5), "Delay? 250");
}

TEST_F(LineInput, RealAnswers) {
    type("x");
    type("150.5");
    float answer = 0;
    io.inputLine("Delay", answer);
    EXPECT_EQ(answer, 150.5f);
    EXPECT_EQ(textRow(2), "Redo from start");
}

TEST(AnswerParsing, Text) {
    struct Case {
        const char* typed;
        std::optional<std::string> answer;
    };
    // Blanks and tabs around an answer are dropped and a bare comma refuses it. A quote at the
    // start protects commas and blanks up to the closing quote, after which only blanks may
    // follow; left unclosed, it runs to the end of the text. A quote further in is an ordinary
    // character.
    const Case cases[] = {{"Bob", "Bob"},
                          {" \t Bob  ", "Bob"},
                          {"Bob Smith", "Bob Smith"},
                          {"", ""},
                          {"   ", ""},
                          {"a,b", std::nullopt},
                          {",", std::nullopt},
                          {"\"a,b\"", "a,b"},
                          {"\"  padded  \"  ", "  padded  "},
                          {"\"quoted\" tail", std::nullopt},
                          {"\"unclosed, rest ", "unclosed, rest "},
                          {"it\"s", "it\"s"},
                          {"\t", ""}};
    for (const auto& c : cases) EXPECT_EQ(parseTextAnswer(c.typed), c.answer) << "[" << c.typed << "]";
}

TEST(AnswerParsing, Reals) {
    struct Case {
        const char* typed;
        std::optional<float> value;
    };
    // A bare & means octal, so &17 is 15 and &8 is refused. Hexadecimal stops at 32 bits, and 1e39
    // is refused as beyond the float range. "inf", "nan" and "0x10", which the C library's strtod
    // would accept, are refused too.
    const Case cases[] = {{"", 0.0f},          {"  ", 0.0f},        {"400", 400.0f},      {" 150.5 ", 150.5f},
                          {"-.5", -0.5f},      {"+2", 2.0f},        {"1.5E2", 150.0f},    {"1.5d2", 150.0f},
                          {"2e-1", 0.2f},      {"5.", 5.0f},        {"&H1f", 31.0f},      {"&hFFFF", 65535.0f},
                          {"&o777", 511.0f},   {"&17", 15.0f},      {"&HFFFFFFFF", 4294967295.0f},
                          {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1 2", std::nullopt},
                          {".", std::nullopt},   {"-", std::nullopt},     {"1e39", std::nullopt},
                          {"&H", std::nullopt},  {"&H1G", std::nullopt},  {"&8", std::nullopt},
                          {"&H100000000", std::nullopt}, {"1,2", std::nullopt}, {"inf", std::nullopt},
                          {"nan", std::nullopt},  {"0x10", std::nullopt}, {"1e", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parseRealAnswer(c.typed), c.value) << "[" << c.typed << "]";
}

TEST(AnswerParsing, Integers) {
    struct Case {
        const char* typed;
        std::optional<std::int32_t> value;
    };
    // The range is checked after rounding: 2147483647.5 goes to the even 2147483648 and is
    // refused. &H80000000 is that same number and is refused as well, not wrapped to a negative
    // one.
    const Case cases[] = {{"", 0},          {"2.5", 2},         {"3.5", 4},          {"-2.5", -2},
                          {"0.5", 0},       {"1.5", 2},         {"&H100", 256},      {"&H7FFFFFFF", 2147483647},
                          {"2147483647", 2147483647},           {"-2147483648", -2147483648LL},
                          {"2147483647.5", std::nullopt},       {"99999999999", std::nullopt},
                          {"&H80000000", std::nullopt},         {"1e10", std::nullopt},
                          {"x", std::nullopt},                  {"250.4", 250}};
    for (const auto& c : cases) EXPECT_EQ(parseIntegerAnswer(c.typed), c.value) << "[" << c.typed << "]";
}

}  // namespace
