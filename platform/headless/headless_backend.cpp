// The headless backend: every script event happens at its own virtual time, as
// the clock passes it, whichever platform call moved the clock.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/headless/shots.h"

namespace platform::headless {
namespace {

constexpr double kSecondsPerDay = 24 * 3600;

// The same key always gets the same id, as a physical key would.
int idFor(const std::string& code) {
    if (code.size() == 2 && code[0] == '\0') return 256 + static_cast<unsigned char>(code[1]);
    return code.empty() ? 0 : static_cast<unsigned char>(code[0]);
}

std::string readWholeFile(const char* path, std::string& error) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::strerror(errno);
        return {};
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    if (std::ferror(file)) error = std::strerror(errno);
    std::fclose(file);
    return text;
}

int twoDigits(std::string_view text, std::size_t at) {
    char tens = text[at], units = text[at + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
    return (tens - '0') * 10 + (units - '0');
}

}  // namespace

std::optional<double> parseClock(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    int hours = twoDigits(text, 0), minutes = twoDigits(text, 3), seconds = twoDigits(text, 6);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return std::nullopt;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

std::variant<Setup, std::string> loadSetup(const char* scriptPath, const char* outFolder, const char* clock) {
    Setup setup;
    if (clock) {
        auto start = parseClock(clock);
        if (!start) return "HEADLESS_CLOCK: \"" + std::string(clock) + "\" is not a time of day HH:MM:SS";
        setup.settings.clockStartSeconds = *start;
    }
    if (outFolder && *outFolder) setup.settings.outFolder = outFolder;
    std::string error;
    std::string text = readWholeFile(scriptPath ? scriptPath : "", error);
    if (!error.empty()) return "HEADLESS_SCRIPT: cannot read \"" + std::string(scriptPath ? scriptPath : "") + "\": " + error;
    ParsedScript script = parseScript(text);
    if (script.error) return "script line " + std::to_string(script.error->line) + ": " + script.error->message;
    setup.events = std::move(script.events);
    return setup;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptEvent> events, Settings settings)
    : events_(std::move(events)), settings_(std::move(settings)) {
    std::error_code problem;
    std::filesystem::create_directories(settings_.outFolder, problem);
    if (problem) {
        throw BackendUnavailable("HEADLESS_OUT: cannot make \"" + settings_.outFolder.string() +
                                 "\": " + problem.message());
    }
    try {
        log_ = std::make_unique<OutLog>(settings_.outFolder / "events.log");
    } catch (const OutputFailure& failure) {
        throw BackendUnavailable(std::string("HEADLESS_OUT: ") + failure.what());
    }
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::sleepUntil(double deadlineMs) {
    if (deadlineMs > now_) advanceTo(deadlineMs);
}

void HeadlessBackend::polled() {
    if (!pollingSinceMs_) pollingSinceMs_ = now_;
    advanceTo(now_ + kPollMs);
    if (scriptDelivered() && now_ - *pollingSinceMs_ >= kGiveUpPollingMs) runOut();
}

void HeadlessBackend::idle() {
    if (!pending_.empty()) return;
    if (next_ == events_.size()) runOut();
    advanceTo(std::max(now_, events_[next_].atMs));
}

std::vector<KeyEvent> HeadlessBackend::takeKeyEvents() {
    if (!pending_.empty()) pollingSinceMs_.reset();
    return std::exchange(pending_, {});
}

double HeadlessBackend::secondsSinceMidnight() {
    return std::fmod(settings_.clockStartSeconds + now_ / 1000.0, kSecondsPerDay);
}

void HeadlessBackend::finish(int status) {
    if (finished_) return;
    finished_ = true;
    try {
        log("exit " + std::to_string(status));
    } catch (const OutputFailure& failure) {
        // The program is already on its way out with `status`; a log without
        // its last line must not end as a success.
        std::fprintf(stderr, "%s\n", failure.what());
        std::exit(1);
    }
}

void HeadlessBackend::advanceTo(double ms) {
    while (next_ < events_.size() && events_[next_].atMs <= ms) {
        const ScriptEvent& event = events_[next_++];
        now_ = std::max(now_, event.atMs);
        happen(event);
    }
    now_ = std::max(now_, ms);
}

void HeadlessBackend::happen(const ScriptEvent& event) {
    switch (event.kind) {
        case EventKind::key:
            pending_.push_back({true, event.argument, idFor(event.argument)});
            pending_.push_back({false, event.argument, idFor(event.argument)});
            break;
        case EventKind::shot:
            shoot(event.argument);
            break;
        case EventKind::close:
            throw ProgramEnd{0};
    }
}

void HeadlessBackend::shoot(const std::string& name) {
    static const Screen blank;
    saveShot(screen_ ? *screen_ : blank, settings_.outFolder, name);
    log("shot " + name);
}

void HeadlessBackend::log(std::string_view line) {
    char time[64];
    std::snprintf(time, sizeof time, "%.3f ", now_);
    log_->add(std::string(time).append(line));
}

void HeadlessBackend::runOut() {
    shoot("final");
    finish(3);
    std::fprintf(stderr, "script ended\n");
    throw ProgramEnd{3};
}

}  // namespace platform::headless
