// rally_bench: how the platform keeps time and draws on this machine.
//   - pacing, in the game's own pattern through the window backend with its
//     presenter running: 100 match frames (a moving ball, pollKey, a 10 ms
//     pacing loop) and a title wipe (400 rows, each drawn and followed by a
//     2.5 ms pacing loop); the real duration against 1.000 s, the time outside
//     the pacing loops and each pacing loop's lateness;
//   - an idle key loop: the processor time of ~1 s of busy pollKey calls;
//   - drawing: the main menu's 520-line colour fan, and a ball (drawCircle r=5
//     plus floodFill).
// The window backend opens a window when there is a display; without one the
// same clock and sleep are measured through a backend without a window (the
// "backend" label says which).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "platform/services/platform.h"
#include "platform/window/window.h"
#include "rally/program_info.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerRun = 100;
constexpr int kWipeRows = 400;
constexpr double kFrameCount = 400;  // the default delay count

struct Rig {
    std::unique_ptr<platform::Backend> backend;
    std::unique_ptr<platform::Platform> io;
    std::string label;
};

// One backend and one platform for the whole program: the window opens once.
Rig& rig() {
    static Rig instance = [] {
        Rig r;
        try {
            r.backend = platform::makeWindowBackend(rally::kProgramInfo, {.audio = false});
            r.label = "window";
        } catch (const platform::BackendUnavailable&) {
            r.backend = platform::makeWindowBackend(rally::kProgramInfo, {.video = false, .audio = false});
            r.label = "no window";
        }
        r.io = std::make_unique<platform::Platform>(*r.backend, "RALLY");
        r.io->setGraphicsScreen();
        return r;
    }();
    return instance;
}

double elapsedMs(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// The paced loops of the game as it runs them, with the presenter running:
// every pacing loop follows a change of the picture, and a match frame also
// polls the keyboard. Counters: the run's real duration against what its
// pacing loops ask (1.000 s), the time a frame spends outside its pacing loop
// (drawing, polling, the picture's hand-over), and how late a pacing loop
// returns (negative when it makes up an earlier lateness).
struct PacedRun {
    std::vector<double> lateness;
    std::vector<double> outside;
    std::vector<double> runs;
};

template <typename Frame>
void pacedRun(benchmark::State& state, int frames, double count, Frame&& frame) {
    Rig& r = rig();
    platform::Platform& io = *r.io;
    const double askedMs = count * platform::kPacingIterationMs;
    PacedRun measured;
    for (auto _ : state) {
        const auto runStart = Clock::now();
        auto lastReturn = runStart;
        for (int i = 0; i < frames; ++i) {
            frame(io, i);
            const auto start = Clock::now();
            if (i > 0) measured.outside.push_back(elapsedMs(lastReturn, start));
            io.pacingLoop(count);
            lastReturn = Clock::now();
            measured.lateness.push_back(elapsedMs(start, lastReturn) - askedMs);
        }
        measured.runs.push_back(elapsedMs(runStart, Clock::now()) / 1000.0);
    }
    auto mean = [](const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    };
    state.SetLabel(r.label);
    state.counters["run_s"] = mean(measured.runs);
    state.counters["outside_mean_ms"] = mean(measured.outside);
    state.counters["late_mean_ms"] = mean(measured.lateness);
    state.counters["late_p99_ms"] = percentile(measured.lateness, 0.99);
    state.counters["late_max_ms"] = *std::max_element(measured.lateness.begin(), measured.lateness.end());
}

// 100 frames of a match at the default delay: a ball moves, pollKey, a 10 ms
// pacing loop.
void pacedMatchFrames(benchmark::State& state) {
    int x = 0;
    pacedRun(state, kFramesPerRun, kFrameCount, [&](platform::Platform& io, int) {
        io.fillBox(x, 96, x + 7, 103, 0);
        x = (x + 2) % 312;
        io.fillBox(x, 96, x + 7, 103, 14);
        benchmark::DoNotOptimize(io.pollKey());
    });
}
BENCHMARK(pacedMatchFrames)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The title wipe at the default delay: 400 rows, each drawn and followed by a
// 2.5 ms pacing loop, two curtains in turn.
void pacedTitleWipe(benchmark::State& state) {
    pacedRun(state, kWipeRows, kFrameCount / 4, [](platform::Platform& io, int row) {
        io.drawLine(0, row % 200, 319, row % 200, row < 200 ? 40 : 0);
    });
}
BENCHMARK(pacedTitleWipe)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The whole process counts, presenter and sound threads included.
void idleKeyLoop(benchmark::State& state) {
    Rig& r = rig();
    platform::Platform& io = *r.io;
    double cpuShare = 0;
    long polls = 0;
    for (auto _ : state) {
        const double cpuStart = processorSeconds();
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(1)) {
            benchmark::DoNotOptimize(io.pollKey());
            ++polls;
        }
        cpuShare = (processorSeconds() - cpuStart) / (elapsedMs(start, Clock::now()) / 1000.0);
    }
    state.SetLabel(r.label);
    state.counters["cpu_percent"] = cpuShare * 100;
    state.counters["polls_per_s"] = static_cast<double>(polls) / static_cast<double>(state.iterations());
}
BENCHMARK(idleKeyLoop)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main menu's fan: rays from the top-left corner to every pixel of the
// right edge, then of the bottom edge, the colour stepped per line.
void menuFan(benchmark::State& state) {
    platform::Platform& io = *rig().io;
    for (auto _ : state) {
        int colour = 144;
        auto step = [&] { colour = colour + 1 == 256 ? 145 : colour + 1; };
        for (int y = 0; y < 200; ++y) step(), io.drawLine(0, 0, 319, y, colour);
        for (int x = 0; x < 320; ++x) step(), io.drawLine(0, 0, x, 199, colour);
        benchmark::DoNotOptimize(io.screen().pixels.data());
    }
}
BENCHMARK(menuFan)->Unit(benchmark::kMicrosecond);

// A ball drawn the game's way, in two colours by turns so that every fill has
// the whole inside to paint.
void ball(benchmark::State& state) {
    platform::Platform& io = *rig().io;
    bool yellow = false;
    for (auto _ : state) {
        const int colour = (yellow = !yellow) ? 14 : 4;
        io.drawCircle(160, 100, 5, colour);
        io.floodFill(160, 100, colour, colour);
        benchmark::DoNotOptimize(io.screen().pixels.data());
    }
}
BENCHMARK(ball)->Unit(benchmark::kMicrosecond);

}  // namespace

// main() comes from match_frames.cpp's BENCHMARK_MAIN: one per program.
