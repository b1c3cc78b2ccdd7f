// The pacing figure in the browser: 100 x pacingLoop(400), once with a still
// picture and once with one that changes at every step, each timed on the
// program clock (real time while the tab is shown) and printed to the console.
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

}  // namespace

int main() {
    return platform::web::runInBrowser({.name = "probe", .module = "PROBE"}, [](platform::Platform& io) {
        io.setGraphicsScreen();
        double still = timePacing(io, false);
        double moving = timePacing(io, true);
        std::printf("pacing still %.3f moving %.3f\n", still, moving);
        std::fflush(stdout);
    });
}
