// The window backend on SDL's offscreen video driver and its dummy or disk audio
// driver: the clock standing still while the player is away, the mute key, and
// the sound level of --volume and --mute in a recording.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kAway = std::chrono::milliseconds(300);
// Words of no real program, so that the title can come from nowhere else.
constexpr platform::ProgramInfo kProgram{.name = "tabletop", .title = "Tabletop"};

class WindowBackendAway : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        if (helper.joinable()) helper.join();
        if (backend) backend->finish(0);
    }
    platform::Backend& open(platform::WindowOptions options) {
        options.accelerated = false;
        backend = platform::makeWindowBackend(kProgram, options);
        backend->attach(screen);
        return *backend;
    }

    static void pushWindowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
    static std::string title() {
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(window);
        return "";
    }
    // The player comes back after kAway; the title while away is kept.
    void comeBackLater() {
        helper = std::thread([this] {
            std::this_thread::sleep_for(kAway);
            titleWhileAway = title();
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        });
    }
    // How long a pump of events took, in real time and on the program clock.
    struct Took {
        double realMs, programMs;
    };
    Took pump() {
        const auto start = Clock::now();
        const double programStart = backend->nowMs();
        backend->polled();
        return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                backend->nowMs() - programStart};
    }

    platform::Screen screen;
    std::unique_ptr<platform::Backend> backend;
    std::thread helper;
    std::string titleWhileAway;
};

TEST_F(WindowBackendAway, ClockStandsStillUntilThePlayerIsBack) {
    open({});
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    backend->polled();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    comeBackLater();
    const Took away = pump();
    helper.join();
    EXPECT_EQ(titleWhileAway, "Tabletop (paused)");
    EXPECT_EQ(title(), "Tabletop");
    EXPECT_GE(away.realMs, 300);
    EXPECT_LT(away.programMs, 100) << "the clock ran on while the player was away";
}

TEST_F(WindowBackendAway, ClosingOrASignalEndsAPause) {
    struct Case {
        const char* what;
        int status;
    };
    for (const Case c : {Case{"close", 0}, Case{"SIGTERM", 128 + SIGTERM}}) {
        open({});
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        backend->polled();
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        std::atomic<bool> ended{false};
        helper = std::thread([&] {
            std::this_thread::sleep_for(kAway);
            if (c.status == 0)
                pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            else
                kill(getpid(), SIGTERM);
            // Should the pause hold on, the player comes back, and the test fails
            // rather than hangs.
            const auto limit = Clock::now() + std::chrono::seconds(2);
            while (!ended && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ended) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        });
        int status = -1;
        const auto start = Clock::now();
        try {
            backend->polled();
        } catch (const platform::ProgramEnd& end) {
            status = end.status;
        }
        ended = true;
        const auto took = Clock::now() - start;
        helper.join();
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_LT(took, kAway + std::chrono::milliseconds(1500)) << c.what << " did not end the pause";
        backend->finish(status);
        backend.reset();
    }
}

TEST_F(WindowBackendAway, RunsOnWithoutPauseOrWhenTheWindowNeverHadTheFocus) {
    struct Case {
        bool pauseWhenAway, hadFocus;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        open({.settings = {.inForce = {.pauseWhenAway = c.pauseWhenAway}}});
        if (c.hadFocus) pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        backend->polled();
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        comeBackLater();  // in case it does hold
        EXPECT_LT(pump().realMs, 250) << (c.hadFocus ? "with --no-pause" : "never focused");
        helper.join();
        backend->finish(0);
        backend.reset();
    }
}

TEST_F(WindowBackendAway, MuteKeyIsTheWindowsAndShowsInTheTitle) {
    open({});
    for (const char* expected : {"Tabletop (muted)", "Tabletop"}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_F10;
        key.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&key);
        key.type = SDL_KEYUP;
        SDL_PushEvent(&key);
        backend->polled();
        EXPECT_EQ(title(), expected);
    }
    EXPECT_TRUE(backend->takeKeyEvents().empty());
}

// The loudest sample of a 300 ms tone recorded by the disk driver.
TEST_F(WindowBackendAway, VolumeAndMuteSetTheLevelAndTheToneRunsTheSame) {
    struct Case {
        int volumePercent;
        bool muted;
        int loudestAbove, loudestAtMost;
    };
    const Case cases[]{
        {100, false, 32768 / 16, 32768 / 4},
        {50, false, 32768 / 32, 32768 / 8},
        {100, true, -1, 0},
    };
    // A name of this run's own: test runs side by side must not record into one file.
    const fs::path recording =
        fs::temp_directory_path() / ("rally-window-away-test-sound-" + std::to_string(getpid()) + ".raw");
    for (const Case& c : cases) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        auto& b = open({.video = false, .settings = {.inForce = {.volumePercent = c.volumePercent, .muted = c.muted}}});
        const double start = b.nowMs();
        b.sound(start + 50, 300, 1000);
        b.sleepUntil(start + 500);
        EXPECT_GE(b.nowMs() - start, 500);  // the tone took its time, heard or not
        b.finish(0);
        backend.reset();

        std::ifstream in(recording, std::ios::binary);
        std::vector<std::int16_t> samples;
        for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) samples.push_back(sample);
        ASSERT_GT(samples.size(), 48000u * 300 / 1000);
        int loudest = 0;
        for (std::int16_t sample : samples) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        EXPECT_GT(loudest, c.loudestAbove) << c.volumePercent << " %" << (c.muted ? " muted" : "");
        EXPECT_LE(loudest, c.loudestAtMost) << c.volumePercent << " %" << (c.muted ? " muted" : "");
    }
    fs::remove(recording);
}

}  // namespace
