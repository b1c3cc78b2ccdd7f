// pacer: asks for a delay count and stores it in "delay.txt".
#pragma once

#include "platform/platform.h"

namespace pacer {

// What becomes of an answer, judged in this order.
enum class Verdict {
    keepOld,  // 0 (or Enter alone): the file is left as it is
    tooLow,   // below 100, negative numbers included
    tooHigh,  // above 32000
    store,    // 100 to 32000: written to the file
};
Verdict judgeAnswer(float answer);

// The whole tool; ends by ProgramEnd.
[[noreturn]] void runPacer(platform::Platform& io);

// Whether this run replaced the delay file.
bool delayFileWritten();

}  // namespace pacer
