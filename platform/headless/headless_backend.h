// The headless backend itself: the script's events on a virtual clock that moves
// only when the platform makes it, shots, and the event log. Built from the
// environment by makeHeadlessBackendFromEnvironment (headless.h); tests build it
// straight from a script.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/out_file.h"
#include "platform/headless/script.h"
#include "platform/headless/shots.h"

namespace platform::headless {

inline constexpr double kPollMs = 0.05;
// A polling program that gets no key for this long, once the script has
// nothing left to give, has outlived its script.
inline constexpr double kGiveUpPollingMs = 10000;
inline constexpr double kDefaultClockSeconds = 12 * 3600;

struct Settings {
    std::filesystem::path outFolder = ".";
    double clockStartSeconds = kDefaultClockSeconds;
    // Polls with nothing else between them move the clock straight to the
    // poll at which the next thing happens; off only to show that this gives
    // the same run as polling all the way.
    bool skipIdlePolls = true;
    // The program's own data file, which no output of the run may replace;
    // empty for none.
    std::filesystem::path keptFile = {};
};

// Seconds since midnight of "HH:MM:SS", or nothing when it is not such a time.
std::optional<double> parseClock(std::string_view text);

struct Setup {
    std::vector<ScriptEvent> events;
    Settings settings;
};

// Everything the run needs, from the values of HEADLESS_SCRIPT, HEADLESS_OUT
// and HEADLESS_CLOCK (nullptr when unset; an empty HEADLESS_OUT or
// HEADLESS_CLOCK counts as unset), or the one-line reason it cannot run. Reads
// the script file; does not touch the out folder.
std::variant<Setup, std::string> loadSetup(const char* scriptPath, const char* outFolder, const char* clock);

class HeadlessBackend : public Backend {
public:
    // Makes the out folder (with its parents) and starts events.log; throws
    // BackendUnavailable when it cannot. A shot or log line that cannot be
    // written later throws OutputFailure, which ends the run.
    HeadlessBackend(std::vector<ScriptEvent> events, Settings settings);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void attach(const Screen& screen) override { screen_ = &screen; }
    double nowMs() override { return now_; }
    void sleepUntil(double deadlineMs) override;
    void polled() override;
    void idle() override;
    std::vector<KeyEvent> takeKeyEvents() override;
    void sound(double, double, double) override { busy(); }
    double secondsSinceMidnight() override;
    void record(const std::string& event) override {
        busy();
        log(event);
    }
    void finish(int status) override;

private:
    void advanceTo(double ms);
    void busy() { quietSincePoll_ = false; }
    double pollGridMs(std::uint64_t polls) const { return pollAnchorMs_ + static_cast<double>(polls) * kPollMs; }
    std::uint64_t pollsToNextHappening() const;
    double nextEventMs() const;
    void happenNext();
    void press(const std::string& code);
    void shoot(const std::string& name);
    void log(std::string_view line);
    [[noreturn]] void runOut();
    bool scriptDelivered() const { return next_ == events_.size() && pending_.empty(); }

    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;      // the first event that has not happened yet
    std::size_t nextChar_ = 0;  // of a text event: the first character not typed yet
    Settings settings_;
    const Screen* screen_ = nullptr;
    double now_ = 0;
    std::vector<KeyEvent> pending_;          // keys that happened, not yet taken
    std::optional<double> pollingSinceMs_;   // first poll since a key was taken
    // Polls fall on a grid from the time the clock last moved otherwise, so
    // that skipping idle polls lands exactly where polling would have.
    double pollAnchorMs_ = 0;
    std::uint64_t polls_ = 0;
    bool quietSincePoll_ = false;      // nothing but polls and key collection since the last poll
    std::uint64_t versionAtPoll_ = 0;  // the screen's version then
    std::unique_ptr<OutLog> log_;
    // The last shot's files, written again while the screen has not changed
    // (a change of mode alone does not bump the version).
    std::optional<ShotFiles> lastShot_;
    std::uint64_t lastShotVersion_ = 0;
    ScreenMode lastShotMode_ = ScreenMode::text;
    bool finished_ = false;
};

}  // namespace platform::headless
