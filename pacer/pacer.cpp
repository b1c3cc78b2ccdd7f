// The delay set-up tool: its tips, the one question, and the writing of the
// delay file for an answer that the delay rule (shared with the game) takes.
// No failure is trapped here: any ends the program with the error report.
#include "pacer/pacer.h"

#include <array>
#include <string_view>

#include "pacer/delay_file.h"

namespace pacer {

namespace {

// Rows 2 to 11.
constexpr std::array<std::string_view, 10> kTips = {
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

bool gDelayFileWritten = false;

void showTips(platform::Platform& io) {
    io.locateCursor(2, 1);
    for (auto tip : kTips) io.printString(tip, true);
}

[[noreturn]] void askAndJudge(platform::Platform& io) {
    io.clearScreen();
    io.setTextScreen();
    showTips(io);
    io.locateCursor(1, 1);
    float answer = 0;
    io.inputLine(kDelayQuestion, answer);
    switch (const Verdict verdict = judgeAnswer(answer)) {
    case Verdict::keepOld:
        io.endProgram();
    case Verdict::tooLow:
    case Verdict::tooHigh:
        showRefusal(io, verdict);
        io.endProgram();
    case Verdict::store:
        break;
    }
    replaceDelayFile(kDelayFileName, delayFileContent(answer));
    gDelayFileWritten = true;
    io.endProgram();
}

}  // namespace

bool delayFileWritten() { return gDelayFileWritten; }

void runPacer(platform::Platform& io) {
    try {
        askAndJudge(io);
    } catch (const platform::PlatformFailure& failure) {
        io.reportFailure(failure);
    }
}

}  // namespace pacer
