// The key script of the headless mode, read into a timeline of events at
// absolute virtual times. Pure: no files, no clock, so any text can be fed to it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

enum class EventKind { key, shot, close };

struct ScriptEvent {
    double atMs = 0;       // virtual time since program start
    EventKind kind = EventKind::key;
    std::string argument;  // key: the code it queues; shot: the name; close: empty
    bool operator==(const ScriptEvent&) const = default;
};

struct ScriptError {
    int line = 0;  // from 1
    std::string message;
    bool operator==(const ScriptError&) const = default;
};

struct ParsedScript {
    std::vector<ScriptEvent> events;  // in time order; empty when there is an error
    std::optional<ScriptError> error;
};

// A script's events, or the first malformed line. A `text` line becomes one key
// event for each of its characters, 1 ms apart.
ParsedScript parseScript(std::string_view text);

// The code a key name puts in the keyboard queue ("a" -> "a", "Enter" -> "\r",
// "Up" -> "\0" + scan code 72), or nothing for an unknown name.
std::optional<std::string> keyCodeFor(std::string_view name);

// Scripts may not reach further than this (about 115 days): beyond it the
// clock's 0.05 ms steps would get lost in the rounding and a polling program
// would never see time pass.
inline constexpr double kLongestScriptMs = 1e10;

}  // namespace platform::headless
