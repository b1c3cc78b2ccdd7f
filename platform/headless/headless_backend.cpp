// The headless backend: every script event happens at its own virtual time, as
// the clock passes it, whichever platform call moved the clock.
#include "platform/headless/headless_backend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/forms/message_text.h"
#include "platform/system/system.h"

namespace platform::headless {
namespace {

constexpr double kSecondsPerDay = 24 * 3600;

// The same key always gets the same id, as a physical key would.
int idFor(const std::string& code) {
    if (code.size() == 2 && code[0] == '\0') return 256 + static_cast<unsigned char>(code[1]);
    return code.empty() ? 0 : static_cast<unsigned char>(code[0]);
}

// The script file, which must be a regular file of at most kLongestScriptBytes:
// a pipe without a writer would hold the run up for ever, and a device or a
// huge file would fill the memory.
std::string readScriptFile(const char* path, std::string& error) {
    std::FILE* file = openRegularFile(pathOfUtf8(path));
    if (!file) {
        error = errno == EINVAL ? "not a regular file" : std::strerror(errno);
        return {};
    }
    std::string text;
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) {
        error = std::strerror(errno);
    } else if (static_cast<std::uintmax_t>(info.st_size) > kLongestScriptBytes) {
        error = "longer than " + std::to_string(kLongestScriptBytes) + " bytes";
    } else {
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = std::fread(text.data(), 1, text.size(), file);
        if (std::ferror(file)) error = std::strerror(errno);
        text.resize(got);  // a file that shrank while it was read
    }
    std::fclose(file);
    return text;
}

int twoDigits(std::string_view text, std::size_t at) {
    char tens = text[at], units = text[at + 1];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
    return (tens - '0') * 10 + (units - '0');
}

// Why the folder `path` could not be made: the system says "File exists" when
// a link that leads nowhere stands where a folder should, which says nothing
// of what is there.
std::string whyNoFolder(const std::filesystem::path& path, const std::error_code& problem) {
    std::filesystem::path reached;
    for (const auto& part : path) {
        reached /= part;
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(reached, error))) continue;
        if (std::filesystem::status(reached, error).type() != std::filesystem::file_type::not_found) continue;
        std::filesystem::path target = std::filesystem::read_symlink(reached, error);
        std::string place = reached == path ? "it" : "\"" + escapedForMessage(reached.string()) + "\"";
        return place + " is a dangling link (to \"" + escapedForMessage(target.string()) + "\")";
    }
    return problem.message();
}

// The run would put a shot or its log where the program keeps its own file:
// a run made to look at the program must never take that file from it.
void refuseOutputsOverKeptFile(const std::vector<ScriptEvent>& events, const Settings& settings) {
    if (settings.keptFile.empty()) return;
    std::unordered_set<std::string_view> shotNames = {kLastShotName};
    for (const ScriptEvent& event : events)
        if (event.kind == EventKind::shot) shotNames.insert(event.argument);
    auto over = outputOverFile(settings.outFolder, shotNames, settings.keptFile);
    if (!over) return;
    std::string what = over->shot.empty() ? "the event log" : "the shot " + over->shot;
    throw BackendUnavailable("HEADLESS_OUT: \"" + escapedForMessage(over->path.string()) + "\" (" + what +
                             ") is the program's " + escapedForMessage(settings.keptFile.string()) +
                             ", which a headless run never replaces");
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
    // Empty counts as unset, as it does for HEADLESS_OUT: a variable cleared
    // in a shell or a test harness is one that was not meant to be set.
    if (clock && *clock) {
        auto start = parseClock(clock);
        if (!start) return "HEADLESS_CLOCK: " + quotedForMessage(clock) + " is not a time of day HH:MM:SS";
        setup.settings.clockStartSeconds = *start;
    }
    if (outFolder && *outFolder) setup.settings.outFolder = pathOfUtf8(outFolder);
    std::string error;
    std::string text = readScriptFile(scriptPath ? scriptPath : "", error);
    if (!error.empty())
        return "HEADLESS_SCRIPT: cannot read \"" + escapedForMessage(scriptPath ? scriptPath : "") + "\": " + error;
    ParsedScript script = parseScript(text);
    if (script.error) return "script line " + std::to_string(script.error->line) + ": " + script.error->message;
    setup.events = std::move(script.events);
    return setup;
}

HeadlessBackend::HeadlessBackend(std::vector<ScriptEvent> events, Settings settings)
    : events_(std::move(events)), settings_(std::move(settings)) {
    refuseOutputsOverKeptFile(events_, settings_);
    std::error_code problem;
    std::filesystem::create_directories(settings_.outFolder, problem);
    if (problem) {
        throw BackendUnavailable("HEADLESS_OUT: cannot make \"" + escapedForMessage(settings_.outFolder.string()) +
                                 "\": " + whyNoFolder(settings_.outFolder, problem));
    }
    // What a run killed between the steps of a shot left, whichever shots
    // this one takes.
    removeStaleShotTemporaries(settings_.outFolder, settings_.keptFile);
    try {
        log_ = std::make_unique<OutLog>(settings_.outFolder / kLogName);
    } catch (const OutputFailure& failure) {
        throw BackendUnavailable(std::string("HEADLESS_OUT: ") + failure.what());
    }
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::sleepUntil(double deadlineMs) {
    busy();
    if (deadlineMs > now_) advanceTo(deadlineMs);
}

void HeadlessBackend::polled() {
    if (!pollingSinceMs_) pollingSinceMs_ = now_;
    if (now_ != pollGridMs(polls_)) {
        pollAnchorMs_ = now_;
        polls_ = 0;
        quietSincePoll_ = false;
    }
    bool quiet = settings_.skipIdlePolls && quietSincePoll_ && pending_.empty() && screen_ &&
                 screen_->version == versionAtPoll_;
    polls_ += quiet ? pollsToNextHappening() : 1;
    advanceTo(pollGridMs(polls_));
    quietSincePoll_ = true;
    versionAtPoll_ = screen_ ? screen_->version : 0;
    if (scriptDelivered() && now_ - *pollingSinceMs_ >= kGiveUpPollingMs) runOut();
}

// How many polls from now until the first one at which an event happens or
// the script gives up on a polling program: the polls between would all find
// nothing, and the program does nothing else between polls.
std::uint64_t HeadlessBackend::pollsToNextHappening() const {
    const bool giveUp = next_ == events_.size();
    const double target = giveUp ? *pollingSinceMs_ + kGiveUpPollingMs : nextEventMs();
    auto reached = [&](std::uint64_t polls) {
        double at = pollGridMs(polls);
        return giveUp ? at - *pollingSinceMs_ >= kGiveUpPollingMs : at >= target;
    };
    if (reached(polls_ + 1)) return 1;
    // The estimate may be one poll off either way through rounding.
    auto polls = static_cast<std::uint64_t>(std::ceil((target - pollAnchorMs_) / kPollMs));
    polls = std::max(polls, polls_ + 1);
    while (polls > polls_ + 1 && reached(polls - 1)) --polls;
    while (!reached(polls)) ++polls;
    return polls - polls_;
}

void HeadlessBackend::idle() {
    busy();
    if (!pending_.empty()) return;
    if (next_ == events_.size()) runOut();
    advanceTo(std::max(now_, nextEventMs()));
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
    while (next_ < events_.size() && nextEventMs() <= ms) {
        now_ = std::max(now_, nextEventMs());
        happenNext();
    }
    now_ = std::max(now_, ms);
}

double HeadlessBackend::nextEventMs() const {
    const ScriptEvent& event = events_[next_];
    return event.atMs + static_cast<double>(nextChar_);
}

void HeadlessBackend::happenNext() {
    const ScriptEvent& event = events_[next_];
    if (event.kind == EventKind::text) {
        press(std::string(1, event.argument[nextChar_]));
        if (++nextChar_ < event.argument.size()) return;
        nextChar_ = 0;
        ++next_;
        return;
    }
    ++next_;
    switch (event.kind) {
        case EventKind::key:
        case EventKind::text:
            press(event.argument);
            break;
        case EventKind::shot:
            shoot(event.argument);
            break;
        case EventKind::close:
            throw ProgramEnd{0};
    }
}

void HeadlessBackend::press(const std::string& code) {
    pending_.push_back({true, code, idFor(code)});
    pending_.push_back({false, code, idFor(code)});
}

void HeadlessBackend::shoot(const std::string& name) {
    static const Screen blank;
    const Screen& screen = screen_ ? *screen_ : blank;
    if (!lastShot_ || screen.version != lastShotVersion_ || screen.mode != lastShotMode_) {
        lastShot_ = renderShot(screen);
        lastShotVersion_ = screen.version;
        lastShotMode_ = screen.mode;
    }
    saveShot(*lastShot_, settings_.outFolder, name);
    log("shot " + name);
}

void HeadlessBackend::log(std::string_view line) {
    char time[64];
    std::snprintf(time, sizeof time, "%.3f ", now_);
    log_->add(std::string(time).append(line));
}

void HeadlessBackend::runOut() {
    shoot(kLastShotName);
    finish(3);
    std::fprintf(stderr, "script ended\n");
    throw ProgramEnd{3};
}

}  // namespace platform::headless
