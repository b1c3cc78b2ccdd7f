// The delay screen: tips on the text screen, one question, and the new delay
// count for the rest of the run when the answer lies within the bounds. The
// delay file is left alone; the separate tool changes it for good.
#include "rally/settings/delay.h"

#include <cstdint>

#include "pacer/delay_rule.h"
#include "platform/services/platform.h"
#include "rally/settings/settings.h"

namespace rally {
namespace {

constexpr int kTipsRow = 2;

void showTips(platform::Platform& io) {
    io.locateCursor(kTipsRow, 1);
    for (std::string_view tip : kDelayTips) io.printString(tip, true);
}

}  // namespace

void delayScreen(Game& game) {
    platform::Platform& io = game.io;
    io.clearScreen();
    io.setTextScreen();  // no colour of its own: the one in force stays
    showTips(io);
    io.locateCursor(1, 1);
    // Read as a whole count, so a fraction is rounded before it is judged.
    std::int32_t answer = 0;
    io.inputLine(pacer::kDelayQuestion, answer);
    switch (const pacer::Verdict verdict = pacer::judgeAnswer(answer)) {
        case pacer::Verdict::keepOld: break;
        case pacer::Verdict::tooLow:
        case pacer::Verdict::tooHigh: pacer::showRefusal(io, verdict); break;
        case pacer::Verdict::store: game.session.delayCount = answer; break;
    }
    io.setGraphicsScreen();
}

}  // namespace rally
