// The delay screen: tips on the text screen, one question, and the new delay
// count for the rest of the run when the answer lies within the bounds. The
// delay file is left alone; the separate tool changes it for good.
#include "rally/settings/delay.h"

#include "platform/platform.h"
#include "rally/settings/settings.h"

namespace rally {
namespace {

constexpr int kTipsRow = 2;
constexpr int kRefusalRow = 13;

void showTips(platform::Platform& io) {
    io.locateCursor(kTipsRow, 1);
    for (std::string_view tip : kDelayTips) io.printString(tip, true);
}

void refuse(platform::Platform& io, std::string_view message) {
    io.locateCursor(kRefusalRow, 1);
    io.printString(message, true);
    io.waitForKey();
}

}  // namespace

DelayVerdict judgeDelay(std::int32_t answer) {
    if (answer == 0) return DelayVerdict::keep;
    if (answer < kLowestDelay) return DelayVerdict::tooLow;
    if (answer > kHighestDelay) return DelayVerdict::tooHigh;
    return DelayVerdict::accept;
}

void delayScreen(Game& game) {
    platform::Platform& io = game.io;
    io.clearScreen();
    io.setTextScreen();  // no colour of its own: the one in force stays
    showTips(io);
    io.locateCursor(1, 1);
    std::int32_t answer = 0;
    io.inputLine(kDelayQuestion, answer);
    switch (judgeDelay(answer)) {
        case DelayVerdict::keep: break;
        case DelayVerdict::tooLow: refuse(io, kDelayTooLow); break;
        case DelayVerdict::tooHigh: refuse(io, kDelayTooHigh); break;
        case DelayVerdict::accept: game.session.delayCount = answer; break;
    }
    io.setGraphicsScreen();
}

}  // namespace rally
