// The real pacer, answer by answer, in the plain-lines mode (standard input
// from a pipe) and headless on a key script, each run in a fresh folder.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "pacer/pacer_process.h"
#include "support/scratch_folder.h"

namespace {

using testing_support::ScratchFolder;

// Feeds one table of typed answers to the pacer program, once through a pipe and once headless as
// scripted keys, then checks exit status, messages and the delay file left behind. Both tests
// build their input from the same rows and hand the file's final state to expectFile, so a new row
// is tried in both modes. The refusal constants must match the program's text exactly, since they
// are searched for in the output and compared with a whole screen row.
const std::string kOld = "1000\r\n";
const std::string kLower = "Delay lower than 100!";
const std::string kHigher = "Delay higher than 32000!";

struct AnswerCase {
    const char* name;
    std::vector<std::string> answers;   // each typed, then Enter
    std::optional<std::string> old;     // the delay file before; none: missing
    std::optional<std::string> stored;  // the file after; none: as before
    std::string refusal;                // the message on row 13, if any
};

const AnswerCase kCases[] = {
    {"zero keeps the old delay", {"0"}, kOld, std::nullopt, ""},
    {"Enter alone keeps the old delay", {""}, kOld, std::nullopt, ""},
    {"99 is too low", {"99"}, kOld, std::nullopt, kLower},
    {"-1 is too low", {"-1"}, kOld, std::nullopt, kLower},
    {"32001 is too high", {"32001"}, kOld, std::nullopt, kHigher},
    {"100 is stored", {"100"}, kOld, "100\r\n", ""},
    {"32000 is stored", {"32000"}, kOld, "32000\r\n", ""},
    {"250 replaces a longer count whole", {"250"}, kOld, std::string({50, 53, 48, 13, 10}), ""},
    {"150.5 keeps its fraction", {"150.5"}, kOld, "150.5\r\n", ""},
    {"hexadecimal", {"&H100"}, kOld, "256\r\n", ""},
    {"text is asked again", {"abc", "250"}, kOld, "250\r\n", ""},
    {"a missing file is created", {"250"}, std::nullopt, "250\r\n", ""},
    {"a refusal without a file creates none", {"99"}, std::nullopt, std::nullopt, kLower},
};

void expectFile(const AnswerCase& c, bool has, const std::string& content) {
    // With both fields empty, as in the refusal without a file, the expected state is no file, so
    // one that appears fails the check below.
    auto expected = c.stored ? c.stored : c.old;
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the next
    // case.
    ASSERT_EQ(has, expected.has_value()) << c.name;
    if (expected) {
        EXPECT_EQ(content, *expected) << c.name;
    }
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

TEST(PacerPlainLines, AnswersTable) {
    for (const auto& c : kCases) {
        ScratchFolder folder;
        if (c.old) folder.write("delay.txt", *c.old);
        std::string input;
        for (const auto& answer : c.answers) input += answer + "\n";
        auto run = pacer_test::runWithPipe(folder.path(), input);
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.output << run.errors;
        expectFile(c, folder.has("delay.txt"), folder.read("delay.txt"));
        // Only the last answer ends the dialogue: "abc" then "250" makes two answers and so one
        // request to start again.
        EXPECT_EQ(count(run.output, "Redo from start"), c.answers.size() - 1) << c.name;
        EXPECT_EQ(count(run.output, kLower), c.refusal == kLower ? 1u : 0u) << c.name;
        EXPECT_EQ(count(run.output, kHigher), c.refusal == kHigher ? 1u : 0u) << c.name;
        // Piped output has to stay free of the escape byte that begins terminal control sequences.
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << c.name << ": escape sequences in plain lines";
    }
}

TEST(PacerHeadless, AnswersTable) {
    for (const auto& c : kCases) {
        std::string script;
        for (const auto& answer : c.answers) {
            // Enter alone has no text to type, so its script holds just the key line.
            if (!answer.empty()) script += "10 text " + answer + "\n";
            script += "10 key Enter\n";
        }
        // A refusal waits for exactly one key; the shot shows the message first.
        if (!c.refusal.empty()) script += "10 shot refused\n10 key x\n";
        e2e::HeadlessOptions options;
        if (c.old) options.files = {{"delay.txt", *c.old}};
        auto run = e2e::runHeadless(PACER_BINARY, script, options);
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.describe();
        expectFile(c, run.hasWorkFile("delay.txt"), run.workFile("delay.txt"));
        if (!c.refusal.empty()) {
            auto shot = run.textShot("refused");
            // Guards the index below: row 13 of the 25 is shot[12].
            ASSERT_EQ(shot.size(), 25u) << c.name;
            // The row is compared at its full width of 80, so "Delay lower than 100!" with its 21
            // characters must be followed by 59 blanks.
            EXPECT_EQ(shot[12], c.refusal + std::string(80 - c.refusal.size(), ' ')) << c.name;
        }
    }
}

}  // namespace
