// The pacing figures in the browser, each timed on the program clock (real
// time while the tab is shown) and printed to the console on one line:
// 100 x pacingLoop(400) with a still picture and with one that changes at
// every step; the title wipe's shape (400 rows, each drawn and followed by
// pacingLoop(100), 1000 ms at the default delay); and a match's (300 steps of
// a moving ball, each followed by pacingLoop(400), 100 steps a second).
#include <cstdio>

#include "platform/web/web.h"

namespace {

double timePacing(platform::Platform& io, bool moving) {
    double start = io.backend().nowMs();
    for (int i = 0; i < 100; ++i) {
        if (moving) io.plotPixel(i, 100, 15);
        io.pacingLoop(400);
    }
    return io.backend().nowMs() - start;
}

double timeWipe(platform::Platform& io) {
    double start = io.backend().nowMs();
    for (int curtain = 0; curtain < 2; ++curtain) {
        for (int row = 0; row < 200; ++row) {
            io.drawLine(0, row, 320, row, curtain == 0 ? 40 : 0);
            io.pacingLoop(100);
        }
    }
    return io.backend().nowMs() - start;
}

constexpr int kBallSteps = 300;

double timeBall(platform::Platform& io) {
    double start = io.backend().nowMs();
    for (int i = 0; i < kBallSteps; ++i) {
        const int x = 10 + i % 300;
        io.plotPixel(x - 1, 50, 0);
        io.plotPixel(x, 50, 15);
        io.pacingLoop(400);
    }
    return io.backend().nowMs() - start;
}

}  // namespace

int main() {
    return platform::web::runInBrowser({.name = "probe", .module = "PROBE"}, [](platform::Platform& io) {
        io.setGraphicsScreen();
        double still = timePacing(io, false);
        double moving = timePacing(io, true);
        double wipe = timeWipe(io);
        double ball = timeBall(io);
        std::printf("pacing still %.3f moving %.3f wipe %.3f ball %.3f\n", still, moving, wipe,
                    kBallSteps * 1000.0 / ball);
        std::fflush(stdout);
    });
}
