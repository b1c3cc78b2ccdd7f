// Parsing of line-input answers; see line_input.h.
#include "platform/forms/line_input.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/forms/numbers.h"

namespace platform {

namespace {

// Each parser narrows a view of the typed text and returns nothing for an answer it refuses. Both
// number parsers read through numberAnswer as a double and then apply the range of their own type;
// text answers take a separate path for quotes and commas.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipLeadingBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return text;
}

// Only spaces go: a tab at the end stays in an unquoted text answer, and after a closing quote it
// gets the answer refused.
std::string_view cutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// `text` must start with the opening quote, which is dropped unchecked.
std::optional<std::string> quotedAnswer(std::string_view text) {
    std::string_view inside = text.substr(1);
    std::size_t close = inside.find('"');
    if (close == std::string_view::npos) return std::string(inside);
    if (!cutTrailingBlanks(inside.substr(close + 1)).empty()) return std::nullopt;
    return std::string(inside.substr(0, close));
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Above both bases, so the caller's one test against the base refuses this as it does an 8 in
    // octal.
    return 99;
}

// The value of "&H..." or "&O..." / "&...": at least one digit, at most 32 bits.
std::optional<double> ampersandNumber(std::string_view text) {
    text.remove_prefix(1);
    // Octal unless an H follows: &17 gives 15, &H1F gives 31.
    int base = 8;
    if (!text.empty() && (text.front() == 'H' || text.front() == 'h')) {
        base = 16;
        text.remove_prefix(1);
    } else if (!text.empty() && (text.front() == 'O' || text.front() == 'o')) {
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = digitValue(c);
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        // Tested after every digit, so the value is below 2^32 before the next multiplication and
        // cannot overflow 64 bits.
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    return static_cast<double>(value);
}

// The typed number as a double, before the checks of its type.
std::optional<double> numberAnswer(std::string_view typed) {
    std::string_view text = cutTrailingBlanks(skipLeadingBlanks(typed));
    if (text.empty()) return 0.0;
    if (text.front() == '&') return ampersandNumber(text);
    // The number must reach the end of the text; a valid beginning alone is not enough.
    if (decimalPrefixLength(text) != text.size()) return std::nullopt;
    return decimalValue(text);
}

}  // namespace

std::optional<std::string> parseTextAnswer(std::string_view typed) {
    std::string_view text = skipLeadingBlanks(typed);
    if (!text.empty() && text.front() == '"') return quotedAnswer(text);
    text = cutTrailingBlanks(text);
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    return std::string(text);
}

std::optional<float> parseRealAnswer(std::string_view typed) {
    std::optional<double> value = numberAnswer(typed);
    // Written as a negated <= so that NaN is refused too.
    if (!value || !(std::fabs(*value) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<std::int32_t> parseIntegerAnswer(std::string_view typed) {
    std::optional<double> value = numberAnswer(typed);
    if (!value) return std::nullopt;
    double rounded = roundHalfEven(*value);
    // The range applies after rounding, so 2147483647.4 still passes, as 2147483647. Testing
    // before the cast matters, since converting an out-of-range double is undefined.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace platform
