// A networked host's two-player match played again by a plain local run: the
// host's script to the match, then the second player's keys where the host's
// game took them (its "network key" lines). The host's clock follows the real
// one, so its frames do not fall where a local run's do; a key taken during the
// point is pressed in the local run's frame of the same number, counted from
// the serve, both runs' frames read from their pacing logs (RALLY_PACE_LOG).
// The keys taken while the game waited for one (the name, the serve) keep
// their very times: the serve seeds the ball from the clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/headless_run.h"

namespace net_run {

inline const std::string kPaceLogVariable = "RALLY_PACE_LOG=pace.log";

struct PacingLoop {
    double startMs = 0, returnedMs = 0;
};

// The loops of a pacing log that start after `afterMs`.
inline std::vector<PacingLoop> pacingLoopsAfter(const e2e::HeadlessResult& run, double afterMs) {
    std::vector<PacingLoop> loops;
    std::istringstream lines(run.workFile("pace.log"));
    std::string line;
    while (std::getline(lines, line)) {
        double start = 0, asked = 0, returned = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &start, &asked, &returned) == 3 && start > afterMs)
            loops.push_back({start, returned});
    }
    return loops;
}

struct TimedKey {
    double atMs = 0;
    std::string name;  // the script's word
};

inline std::vector<TimedKey> remoteKeys(const e2e::HeadlessResult& host) {
    std::vector<TimedKey> keys;
    for (const auto& entry : host.log())
        if (entry.event.starts_with("network key ")) keys.push_back({entry.timeMs, entry.event.substr(12)});
    return keys;
}

inline std::optional<double> shotTime(const e2e::HeadlessResult& run, const std::string& name) {
    for (const auto& entry : run.log())
        if (entry.event == "shot " + name) return entry.timeMs;
    return std::nullopt;
}

// Where a script's last event falls (a text's last character, 1 ms apart).
inline double scriptEndMs(const std::string& script) {
    double at = 0;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        double delay = 0;
        std::string event;
        if (!(words >> delay >> event)) continue;
        at += delay;
        if (event == "text") at += static_cast<double>(line.size() - line.find("text ") - 5) - 1;
    }
    return at;
}

// A script: `prefix`, then `lines` ("key 8", "shot x") at their times.
inline std::string scriptWith(const std::string& prefix, std::vector<std::pair<double, std::string>> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string script = prefix;
    long long previous = std::llround(scriptEndMs(prefix) * 1000);
    for (const auto& [atMs, line] : lines) {
        const long long at = std::llround(atMs * 1000);
        const long long delay = std::max(0LL, at - previous);
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%03lld ", delay / 1000, delay % 1000);
        script += text + line + "\n";
        previous = std::max(previous, at);
        if (line.starts_with("text ")) previous += static_cast<long long>(line.size() - 6) * 1000;
    }
    return script;
}

struct Replay {
    e2e::HeadlessResult local;
    // Every picture the host showed from its name prompt to its last frame
    // of the point, as the local run drew it: "typed-none" and "typed-N" the
    // prompt, "waiting" the court before the serve, "served" the court with
    // its score line as the first frame polls, "frame-0" ... the point.
    std::vector<std::string> frameShots;
};

// Plays `host`'s match again locally. `prefix` is the host's own script up to
// the match, `hostShots` the host's shots that the local run takes as well (of
// the same names), and `everyFrame` adds a shot of every frame of the point.
inline std::optional<Replay> replayHost(const e2e::HeadlessResult& host, const std::string& prefix,
                                        const std::vector<std::string>& hostShots, bool everyFrame,
                                        e2e::HeadlessOptions options) {
    options.environment.push_back(kPaceLogVariable);
    const auto keys = remoteKeys(host);
    auto serve = std::find_if(keys.begin(), keys.end(), [](const TimedKey& key) { return key.name == "8" || key.name == "2"; });
    if (serve == keys.end()) {
        ADD_FAILURE() << "the second player never served\n" << host.describe();
        return std::nullopt;
    }
    const double serveMs = serve->atMs;
    const auto hostLoops = pacingLoopsAfter(host, serveMs);
    if (hostLoops.empty()) {
        ADD_FAILURE() << "no pacing log from the host after the serve\n" << host.describe();
        return std::nullopt;
    }
    std::vector<std::pair<double, std::string>> waits;
    for (const auto& key : keys)
        if (key.atMs <= serveMs) waits.push_back({key.atMs, "key " + key.name});

    // The local run's frames, which the keys of the point do not move, as long
    // as no paddle meets the ball.
    const double endMs = hostLoops.back().returnedMs + 1000;
    auto pace = waits;
    pace.push_back({endMs, "close"});
    auto paced = e2e::runHeadless(RALLY_BINARY, scriptWith(prefix, pace), options);
    const auto localLoops = pacingLoopsAfter(paced, serveMs);
    if (localLoops.size() < hostLoops.size()) {
        ADD_FAILURE() << "the local run played fewer frames than the host\n" << paced.describe();
        return std::nullopt;
    }
    auto frameOf = [&](double hostMs) {  // the last host frame begun by then; -1 before the first
        return static_cast<int>(std::upper_bound(hostLoops.begin(), hostLoops.end(), hostMs,
                                                 [](double ms, const PacingLoop& loop) { return ms < loop.startMs; }) -
                                hostLoops.begin()) - 1;
    };
    auto middleOf = [&](int frame) {
        return frame < 0 ? serveMs + 0.02 : (localLoops[frame].startMs + localLoops[frame].returnedMs) / 2;
    };

    auto lines = waits;
    for (const auto& key : keys) {
        if (key.atMs <= serveMs) continue;
        // Taken at the poll of its frame, which the frame's pacing loop
        // follows with no time between.
        const int frame = static_cast<int>(
            std::lower_bound(hostLoops.begin(), hostLoops.end(), key.atMs,
                             [](const PacingLoop& loop, double ms) { return loop.startMs < ms; }) -
            hostLoops.begin());
        if (frame >= static_cast<int>(hostLoops.size())) {
            ADD_FAILURE() << "a key taken after the host's last frame: " << key.name << " at " << key.atMs;
            return std::nullopt;
        }
        lines.push_back({localLoops[frame].startMs - 0.01, "key " + key.name});
    }
    for (const auto& name : hostShots) {
        auto at = shotTime(host, name);
        if (!at) {
            ADD_FAILURE() << "the host took no shot " << name;
            return std::nullopt;
        }
        lines.push_back({*at < serveMs ? *at : middleOf(frameOf(*at)), "shot " + name});
    }
    Replay replay;
    if (everyFrame) {
        // What the name prompt showed, before the second player typed and
        // after each key, and the court waiting for the serve.
        for (std::size_t i = 0; i < waits.size() && waits[i].first < serveMs; ++i) {
            if (i == 0) {
                lines.push_back({waits[i].first - 0.001, "shot typed-none"});
                replay.frameShots.push_back("typed-none");
            }
            replay.frameShots.push_back("typed-" + std::to_string(i));
            lines.push_back({waits[i].first + 0.001, "shot " + replay.frameShots.back()});
        }
        lines.push_back({serveMs - 0.01, "shot waiting"});
        replay.frameShots.push_back("waiting");
        lines.push_back({middleOf(-1), "shot served"});
        replay.frameShots.push_back("served");
        for (int frame = 0; frame < static_cast<int>(hostLoops.size()); ++frame) {
            replay.frameShots.push_back("frame-" + std::to_string(frame));
            lines.push_back({middleOf(frame), "shot " + replay.frameShots.back()});
        }
    }
    lines.push_back({endMs, "close"});
    replay.local = e2e::runHeadless(RALLY_BINARY, scriptWith(prefix, lines), options);
    // Had a key moved the local run's frames, its keys would be in the wrong ones.
    const auto replayLoops = pacingLoopsAfter(replay.local, serveMs);
    for (std::size_t i = 0; i < hostLoops.size(); ++i)
        if (i >= replayLoops.size() || std::fabs(replayLoops[i].startMs - localLoops[i].startMs) > 0.001) {
            ADD_FAILURE() << "the replay's frames moved at frame " << i << "\n" << replay.local.describe();
            return std::nullopt;
        }
    return replay;
}

}  // namespace net_run
