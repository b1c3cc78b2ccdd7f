// The rule that pacer's question and the game's delay screen share: the
// question, the bounds, the verdict on an answer already read as a number, and
// the way a refused answer is told. How the answer is read stays with each
// program, and so do the tips: the game reads a whole count (rounding first, so
// that 99.5 passes as 100), pacer the real number it writes to the delay file.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/services/platform.h"

namespace pacer {

inline constexpr std::string_view kDelayQuestion = "What delay do you prefer, your Highness?";
inline constexpr std::int32_t kLowestDelay = 100;
inline constexpr std::int32_t kHighestDelay = 32000;

// What becomes of an answer, judged in this order.
enum class Verdict {
    keepOld,  // 0 (or Enter alone): the old delay stays, without a word
    tooLow,   // below 100, negative numbers included
    tooHigh,  // above 32000
    store,    // 100 to 32000, both bounds allowed: the new delay
};

// Every single-precision answer and every 32-bit count is exactly a double, so
// each program's answer is judged as it was read. What is no number (NaN) is
// too low, so that it is never taken.
Verdict judgeAnswer(double answer);

// "Delay lower than 100!" or "Delay higher than 32000!"; empty for an answer
// that is not refused.
std::string_view refusalMessage(Verdict verdict);

// A refused answer's message on row 13, and a key to dismiss it (the key is
// discarded). An answer that is not refused shows nothing and waits for nothing.
void showRefusal(platform::Platform& io, Verdict verdict);

}  // namespace pacer
