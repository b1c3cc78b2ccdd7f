// The bounds of a delay count and the telling of a refused one; see delay_rule.h.
#include "pacer/delay_rule.h"

namespace pacer {
namespace {

constexpr int kRefusalRow = 13;

}  // namespace

Verdict judgeAnswer(double answer) {
    if (answer == 0) return Verdict::keepOld;
    if (!(answer >= kLowestDelay)) return Verdict::tooLow;  // NaN included
    if (answer > kHighestDelay) return Verdict::tooHigh;
    return Verdict::store;
}

std::string_view refusalMessage(Verdict verdict) {
    switch (verdict) {
        case Verdict::tooLow: return "Delay lower than 100!";
        case Verdict::tooHigh: return "Delay higher than 32000!";
        case Verdict::keepOld:
        case Verdict::store: break;
    }
    return {};
}

void showRefusal(platform::Platform& io, Verdict verdict) {
    const std::string_view message = refusalMessage(verdict);
    if (message.empty()) return;
    io.locateCursor(kRefusalRow, 1);
    io.printString(message, true);
    io.waitForKey();
}

}  // namespace pacer
