// The key script of the headless mode, read into a timeline of events at
// absolute virtual times. Pure: no files, no clock, so any text can be fed to it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

// A `text` line stays one event, its characters handed out one by one as the
// clock reaches each, so that a long text costs its own length and no more.
enum class EventKind { key, text, shot, close };

struct ScriptEvent {
    double atMs = 0;       // virtual time since program start (text: of its first character)
    EventKind kind = EventKind::key;
    std::string argument;  // key: the code it queues; text: the characters, 1 ms apart;
                           // shot: the name; close: empty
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

// A script's events, or the first malformed line. A UTF-8 byte-order mark at
// the start is skipped; lines end with LF or CR LF.
ParsedScript parseScript(std::string_view text);

// The code a key name puts in the keyboard queue ("a" -> "a", "Enter" -> "\r",
// "Up" -> "\0" + scan code 72), or nothing for an unknown name.
std::optional<std::string> keyCodeFor(std::string_view name);

// Whether `name` is made of what a shot's name may be: letters, digits, - and _.
bool isShotName(std::string_view name);

// A piece of the input for a message, in double quotes: escaped as
// platform::escapedForMessage escapes it, and cut short, so a message stays
// one readable line whatever the input.
std::string quotedForMessage(std::string_view text);

// Scripts may not reach further than this (about 115 days): beyond it the
// clock's 0.05 ms steps would get lost in the rounding and a polling program
// would never see time pass.
inline constexpr double kLongestScriptMs = 1e10;

// The longest script file and the longest line, in bytes: enough for any run
// worth scripting, and a bound on what reading the script can cost.
inline constexpr std::size_t kLongestScriptBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kLongestLineBytes = 64 * 1024;

}  // namespace platform::headless
