// Reading the key script: one `<delay> <event> [argument]` per line, comments and
// blank lines skipped, every delay counted from the event before.
#include "platform/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/forms/message_text.h"
#include "platform/forms/number_forms.h"
#include "platform/input/key_table.h"
#include "platform/services/platform.h"

namespace platform::headless {
namespace {

constexpr std::size_t kLongestShotName = 100;
constexpr std::size_t kLongestQuote = 40;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isPrintable(char c) { return c >= 32 && c <= 126; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps whatever follows it, blanks included.
std::string_view takeWord(std::string_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// A piece of the script for a message, escaped as every message shows outside
// text, and cut short at a character's start, so a message stays one readable
// line whatever the input.
std::string quoted(std::string_view text) {
    std::size_t kept = std::min(text.size(), kLongestQuote);
    std::string shown;
    for (;; --kept) {
        // Not inside a character of UTF-8, which has at most three bytes after its first.
        for (int back = 0; back < 3 && kept > 0 && kept < text.size() && isUtf8Continuation(text[kept]); ++back)
            --kept;
        shown = escapedForMessage(text.substr(0, kept));
        if (shown.size() <= kLongestQuote || kept == 0) break;
    }
    return "\"" + shown + (kept < text.size() ? "...\"" : "\"");
}

// A whole or decimal number: digits, a point and digits, with at least one digit.
bool isDecimal(std::string_view s) {
    std::size_t digits = 0, points = 0;
    for (char c : s) {
        if (isDigit(c)) ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    return digits > 0 && points <= 1;
}

struct Delay {
    double ms = 0;
    std::string error;
};

Delay parseDelay(std::string_view word) {
    if (word.starts_with('-') && isDecimal(word.substr(1))) return {0, "negative delay " + quoted(word)};
    if (!isDecimal(word)) return {0, "bad delay " + quoted(word)};
    double ms = 0;
    auto [end, problem] = readFixedDecimal(word.data(), word.data() + word.size(), ms);
    if (problem == std::errc::result_out_of_range) {
        // Too many digits for a double: either far too long or as good as 0.
        std::string_view whole = word.substr(0, word.find('.'));
        bool large = whole.find_first_not_of('0') != std::string_view::npos;
        return {large ? HUGE_VAL : 0.0, {}};
    }
    if (problem != std::errc() || end != word.data() + word.size()) return {0, "bad delay " + quoted(word)};
    return {ms, {}};
}

std::string tooLong() {
    return "the script reaches past " + std::to_string(static_cast<std::int64_t>(kLongestScriptMs)) + " ms";
}

// The events of one line at `atMs`; `lastMs` becomes the time the next line's
// delay counts from. Returns the error, or "" when the line is good.
class LineReader {
public:
    LineReader(std::vector<ScriptEvent>& events, double& lastMs) : events_(events), lastMs_(lastMs) {}

    std::string read(std::string_view line) {
        std::string_view rest = line;
        Delay delay = parseDelay(takeWord(rest));
        if (!delay.error.empty()) return delay.error;
        double atMs = lastMs_ + delay.ms;
        if (atMs > kLongestScriptMs) return tooLong();
        rest = skipBlanks(rest);
        std::string_view event = takeWord(rest);
        if (event.empty()) return "missing event after the delay";
        if (event == "text") return readText(atMs, rest);
        std::string_view argument = trimBlanks(rest);
        std::string_view first = takeWord(argument);
        std::string_view extra = trimBlanks(argument);
        if (event == "key") return readKey(atMs, first, extra);
        if (event == "shot") return readShot(atMs, first, extra);
        if (event == "close") return readClose(atMs, first);
        return "unknown event " + quoted(event);
    }

private:
    static std::string_view skipBlanks(std::string_view s) {
        while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
        return s;
    }

    void add(double atMs, EventKind kind, std::string argument) {
        events_.push_back({atMs, kind, std::move(argument)});
        lastMs_ = atMs;
    }

    std::string readText(double atMs, std::string_view rest) {
        if (!rest.empty()) rest.remove_prefix(1);  // the one blank after the word
        if (rest.empty()) return "text needs the characters to type";
        for (std::size_t i = 0; i < rest.size(); ++i)
            if (!isPrintable(rest[i]) && rest[i] != keys::kTab)
                return "text: character " + std::to_string(i + 1) + " is not a printable ASCII character";
        double lastMs = atMs + static_cast<double>(rest.size() - 1);
        if (lastMs > kLongestScriptMs) return tooLong();
        add(atMs, EventKind::text, std::string(rest));
        lastMs_ = lastMs;
        return {};
    }

    std::string readKey(double atMs, std::string_view name, std::string_view extra) {
        if (name.empty()) return "key needs a key name";
        if (!extra.empty()) return "extra argument " + quoted(extra);
        auto code = keyCodeFor(name);
        if (!code) return "unknown key " + quoted(name);
        add(atMs, EventKind::key, *code);
        return {};
    }

    std::string readShot(double atMs, std::string_view name, std::string_view extra) {
        if (name.empty()) return "shot needs a name";
        if (!extra.empty()) return "extra argument " + quoted(extra);
        if (!isShotName(name)) return "bad shot name " + quoted(name) + " (letters, digits, - and _ only)";
        if (name.size() > kLongestShotName)
            return "shot name longer than " + std::to_string(kLongestShotName) + " characters";
        add(atMs, EventKind::shot, std::string(name));
        return {};
    }

    std::string readClose(double atMs, std::string_view extra) {
        if (!extra.empty()) return "extra argument " + quoted(extra);
        add(atMs, EventKind::close, {});
        return {};
    }

    std::vector<ScriptEvent>& events_;
    double& lastMs_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// What is wrong with a line as a line, before its words are read.
std::string lineProblem(std::string_view line) {
    if (line.size() > kLongestLineBytes) return "longer than " + std::to_string(kLongestLineBytes) + " bytes";
    // A carriage return left inside a line means the file ends its lines with
    // CR alone, and all of it would read as this one line.
    if (line.find('\r') != std::string_view::npos)
        return "the line ends are CR only; end lines with LF or CR LF";
    return {};
}

}  // namespace

std::string quotedForMessage(std::string_view text) { return quoted(text); }

bool isShotName(std::string_view name) {
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '_';
        if (!ok) return false;
    }
    return !name.empty();
}

std::optional<std::string> keyCodeFor(std::string_view name) {
    if (name.size() == 1 && isPrintable(name[0])) return std::string(name);
    // A blank cannot stand as the argument itself, so it is the one character
    // key with a name.
    if (name == "Space") return std::string(1, keys::kBlank);
    if (const TableKey* key = keyByScriptName(name)) return keyCode(*key, false);
    return std::nullopt;
}

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    double lastMs = 0;
    LineReader reader(result.events, lastMs);
    result.events.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        std::string error = lineProblem(line);
        std::string_view content = trimBlanks(line);
        if (error.empty() && (content.empty() || content.front() == '#')) continue;
        // Leading blanks go, trailing ones stay: they may be part of a text.
        while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
        if (error.empty()) error = reader.read(line);
        if (!error.empty()) {
            result.events.clear();
            result.error = ScriptError{lineNumber, error};
            return result;
        }
    }
    return result;
}

}  // namespace platform::headless
