// What pacer shows: the question and the ten tips on the headless text screen,
// and the same screen as the plain lines of `echo 250 | pacer`.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/headless_run.h"
#include "pacer/pacer_process.h"
#include "support/scratch_folder.h"

namespace {

const std::string kQuestion = "What delay do you prefer, your Highness?";
const std::vector<std::string> kTips = {
    "Tips on delay:",
    "Faster computer, higher delay",
    "No delay under 100 or over 32000",
    "For higher levels (greater than 22), a delay higher than 200 is recommended",
    "If the ball is too fast or slow, change the delay again. Experiment to",
    "        find a delay that is right for your computer. This varies on the",
    "        speed of your computer. ",
    "Did the Vantro Sports intro seem fast or slow? Use the red scrolly thing",
    "        to determine the delay YOU need for VantroPong to work properly!",
    "0 to exit and keep old delay",
};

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
    EXPECT_EQ(asked[0], padded(kQuestion + "? "));
    for (std::size_t k = 0; k < kTips.size(); ++k) EXPECT_EQ(asked[k + 1], padded(kTips[k])) << "row " << k + 2;
    for (std::size_t row = 11; row < 25; ++row) EXPECT_EQ(asked[row], std::string(80, ' ')) << "row " << row + 1;
    EXPECT_EQ(run.textShot("typed")[0], padded(kQuestion + "? 250"));
    // No colour is chosen: the text is in the screen's first colour, 7.
    auto colours = run.colourShot("asked");
    ASSERT_EQ(colours.size(), 25u);
    for (std::size_t k = 0; k < kTips.size(); ++k)
        EXPECT_EQ(colours[k + 1].substr(0, kTips[k].size()), std::string(kTips[k].size(), '7')) << "row " << k + 2;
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
