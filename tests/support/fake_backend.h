// An in-process backend for unit tests: a virtual clock that moves only through
// the platform (as in the headless mode), keys scheduled at virtual times,
// actions run once the clock has reached their time, and a record of every
// sound and event. When a test's keys have run out and the code under test
// waits for one, it throws KeysRanOut so a test never hangs.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/services/platform.h"

namespace testing_support {

struct KeysRanOut : std::runtime_error {
    KeysRanOut() : std::runtime_error("the test's keys ran out") {}
};

struct SoundCall {
    double startMs, durationMs, frequencyHz;
};

class FakeBackend : public platform::Backend {
public:
    // --- What a test sets up -------------------------------------------------
    // A key tap (press and release) at virtual time `atMs`.
    void keyAt(double atMs, std::string code) { scheduled_.emplace(atMs, std::move(code)); }
    // Taps following each other 1 ms apart, starting at `atMs`.
    void textAt(double atMs, const std::string& text) {
        for (char c : text) keyAt(atMs++, std::string(1, c));
    }
    void key(std::string code) { keyAt(lastScheduledMs() + 1, std::move(code)); }
    void text(const std::string& text) { textAt(lastScheduledMs() + 1, text); }
    void enter() { key(std::string(1, platform::keys::kEnter)); }
    void escape() { key(std::string(1, platform::keys::kEscape)); }
    void up() { key(platform::keys::extended(platform::keys::kScanUp)); }
    void down() { key(platform::keys::extended(platform::keys::kScanDown)); }
    // Pressing and holding a key (for the repeat), released later.
    void pressAt(double atMs, std::string code, int id) { holds_.push_back({atMs, true, std::move(code), id}); }
    void releaseAt(double atMs, int id) { holds_.push_back({atMs, false, "", id}); }
    // Runs `action` (a look at the screen, a mark on it, a thrown failure) once
    // the clock has reached `atMs`. Drawing takes no time, so an action sees
    // the picture as it stood at its time.
    void at(double atMs, std::function<void()> action) { actions_.emplace(atMs, std::move(action)); }
    // Polls without a key for this long make idle() / polled() give up.
    double giveUpAfterMs = 10000;
    double clockSecondsSinceMidnight = 12 * 3600;

    // --- What a test reads ----------------------------------------------------
    std::vector<SoundCall> sounds;
    std::vector<std::pair<double, std::string>> events;  // (time, "tone 400 1")
    std::vector<platform::InputWanted> wanted;           // each change, in order
    const platform::Screen* screen = nullptr;
    double now = 0;

    // --- The backend ------------------------------------------------------------
    void attach(const platform::Screen& s) override { screen = &s; }
    void inputWanted(const platform::InputWanted& w) override { wanted.push_back(w); }
    double nowMs() override { return now; }
    void sleepUntil(double deadlineMs) override {
        if (deadlineMs > now) now = deadlineMs;
        runDueActions();
    }
    void polled() override {
        now += 0.05;
        runDueActions();
        if (now - lastKeyMs_ > giveUpAfterMs && nothingLeft()) throw KeysRanOut();
    }
    void idle() override {
        double next = nextEventMs();
        if (next < 0) throw KeysRanOut();
        if (next > now) now = next;
        runDueActions();
    }
    std::vector<platform::KeyEvent> takeKeyEvents() override {
        std::vector<platform::KeyEvent> out;
        while (!scheduled_.empty() && scheduled_.begin()->first <= now) {
            auto node = scheduled_.extract(scheduled_.begin());
            out.push_back({true, node.mapped(), 0});
            out.push_back({false, node.mapped(), 0});
            lastKeyMs_ = node.key();
        }
        for (auto it = holds_.begin(); it != holds_.end();) {
            if (it->atMs <= now) {
                out.push_back({it->pressed, it->code, it->id});
                lastKeyMs_ = it->atMs;
                it = holds_.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
    void sound(double startMs, double durationMs, double frequencyHz) override {
        sounds.push_back({startMs, durationMs, frequencyHz});
    }
    double secondsSinceMidnight() override { return clockSecondsSinceMidnight + now / 1000.0; }
    void record(const std::string& event) override { events.emplace_back(now, event); }

private:
    struct Hold {
        double atMs;
        bool pressed;
        std::string code;
        int id;
    };
    double lastScheduledMs() const {
        double last = now;
        if (!scheduled_.empty()) last = std::max(last, scheduled_.rbegin()->first);
        return last;
    }
    bool nothingLeft() const { return scheduled_.empty() && holds_.empty(); }
    void runDueActions() {
        while (!actions_.empty() && actions_.begin()->first <= now) {
            auto action = std::move(actions_.begin()->second);
            actions_.erase(actions_.begin());
            action();
        }
    }
    double nextEventMs() const {
        double next = -1;
        if (!scheduled_.empty()) next = scheduled_.begin()->first;
        for (const auto& h : holds_)
            if (next < 0 || h.atMs < next) next = h.atMs;
        return next;
    }
    std::multimap<double, std::string> scheduled_;
    std::vector<Hold> holds_;
    std::multimap<double, std::function<void()>> actions_;
    double lastKeyMs_ = 0;
};

}  // namespace testing_support
