// The drawing cost of one frame of the one-player and the two-player match,
// without its pacing loop: it has to stay far below the 10 ms a frame lasts at
// the default delay count, or the delay count would no longer set the speed.
#include <benchmark/benchmark.h>

#include <limits>

#include "rally/match/court.h"
#include "rally/match/one_player.h"
#include "rally/match/two_player.h"
#include "tests/support/fake_backend.h"

namespace {

struct Table {
    testing_support::FakeBackend backend;
    platform::Platform io{backend, "RALLY"};
    rally::Game game{{}, io};

    Table() {
        backend.giveUpAfterMs = std::numeric_limits<double>::infinity();
        game.session.paddleColour = 54;
        game.session.opponentColour = 40;
        game.session.backgroundColour = 120;
        game.session.delayCount = 0;  // measure the drawing alone
        io.setGraphicsScreen();
        rally::drawCourt(game);
    }
};

// A ball in play from the middle of the court, moving right and down.
template <typename Rally>
void serveInTheMiddle(Rally& rally) {
    rally.ball.x = rally.ball.previousX = 159;
    rally.ball.y = rally.ball.previousY = 100;
    rally.ball.direction = 1;
    rally.leftPaddleTop = rally.rightPaddleTop = 60;
    rally.bounceTone = rally::kFirstBounceTone;
}

void onePlayerFrame(benchmark::State& state) {
    Table table;
    rally::OnePlayerRally rally = rally::startOnePlayerRally(table.game.session);
    serveInTheMiddle(rally);
    for (auto _ : state) {
        if (rally::playOnePlayerFrame(table.game, rally) != rally::FrameEnd::playOn) serveInTheMiddle(rally);
    }
}
BENCHMARK(onePlayerFrame);

void twoPlayerFrame(benchmark::State& state) {
    Table table;
    rally::TwoPlayerRally rally;
    serveInTheMiddle(rally);
    for (auto _ : state) {
        if (rally::playTwoPlayerFrame(table.game, rally) != rally::FrameEnd::playOn) serveInTheMiddle(rally);
    }
}
BENCHMARK(twoPlayerFrame);

}  // namespace

BENCHMARK_MAIN();
