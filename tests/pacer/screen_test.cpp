// What pacer shows: the question and the ten tips on the headless text screen,
// as in the golden shot tests/golden/pacer_screen.txt, and the same screen as
// the plain lines of `echo 250 | pacer`.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "pacer/pacer_process.h"
#include "support/golden_shots.h"
#include "support/scratch_folder.h"

namespace {

const std::string kQuestion = "What delay do you prefer, your Highness?";
// The tool's screen as it asks: the question on row 1, its ten tips on rows 2
// to 11 (the game's delay screen has its own, tests/golden/rally_*), in the
// screen's first colour, 7, since none is chosen.
const std::vector<std::string> kScreen = testing_support::goldenShot("pacer_screen.txt");
const std::vector<std::string> kColours = testing_support::goldenShot("pacer_screen.colours.txt");

std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(PacerScreen, TheQuestionOnRowOneAndTheTipsOnRowsTwoToEleven) {
    auto run = e2e::runHeadless(PACER_BINARY, "10 shot asked\n10 text 250\n10 shot typed\n10 key Enter\n");
    ASSERT_EQ(run.status, 0) << run.describe();
    auto asked = run.textShot("asked");
    ASSERT_EQ(asked.size(), 25u);
    ASSERT_EQ(kScreen.size(), 25u);
    EXPECT_EQ(asked[0], padded(kQuestion + "? "));
    for (std::size_t row = 0; row < 25; ++row) EXPECT_EQ(asked[row], kScreen[row]) << "row " << row + 1;
    for (std::size_t row = 11; row < 25; ++row) EXPECT_EQ(asked[row], std::string(80, ' ')) << "row " << row + 1;
    EXPECT_EQ(run.textShot("typed")[0], padded(kQuestion + "? 250"));
    EXPECT_EQ(run.colourShot("asked"), kColours);
    EXPECT_EQ(run.logEvents().back(), "exit 0");
}

// The question's screen as plain lines: the headless screen's rows before the
// answer, trailing blanks cut, the blank rows (which never changed) left out.
std::string questionScreenAsLines() {
    auto run = e2e::runHeadless(PACER_BINARY, "10 shot asked\n10 key Enter\n");
    EXPECT_EQ(run.status, 0) << run.describe();
    std::string lines;
    for (const auto& row : run.textShot("asked"))
        if (std::string line = trimmed(row); !line.empty()) lines += line + "\n";
    return lines;
}

TEST(PacerScreen, PlainLinesAreTheScreensRowsWithoutTheTypedAnswer) {
    const std::string screen = questionScreenAsLines();
    ASSERT_GT(std::count(screen.begin(), screen.end(), '\n'), 1) << "the question and its tips: " << screen;
    testing_support::ScratchFolder folder;
    auto run = pacer_test::runWithPipe(folder.path(), "250\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, screen);
    EXPECT_EQ(folder.read("delay.txt"), "250\r\n");
}

TEST(PacerScreen, PlainLinesShowARefusalAndTheQuestionAskedAgain) {
    const std::string screen = questionScreenAsLines();
    testing_support::ScratchFolder folder;
    auto run = pacer_test::runWithPipe(folder.path(), "abc\r\n99\r\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The answer is followed by a new line: "Redo from start" and the new
    // question overwrite rows 2 and 3.
    EXPECT_EQ(run.output, screen + "Redo from start\n" + kQuestion + "?\nDelay lower than 100!\n");
    EXPECT_FALSE(folder.has("delay.txt"));
}

TEST(PacerScreen, NoInputAtAllEndsWithoutAFile) {
    testing_support::ScratchFolder folder;
    folder.write("delay.txt", "777\r\n");
    auto run = pacer_test::runWithPipe(folder.path(), "");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(folder.read("delay.txt"), "777\r\n");
}

}  // namespace
