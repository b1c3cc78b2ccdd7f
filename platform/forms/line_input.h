// How the line input reads a typed answer: pure functions from the typed text
// to the value, or nothing when the answer must be typed again ("Redo from
// start"). The line input itself (echo, Backspace, the prompt) is in Platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A text answer: leading blanks and tabs skipped, trailing blanks cut. A quoted
// answer ("...") is taken as typed between the quotes, and only blanks may
// follow the closing quote; without a closing quote the rest is taken as typed.
// A comma outside quotes makes two answers, which is refused.
std::optional<std::string> parseTextAnswer(std::string_view typed);

// A number answer: empty is 0; otherwise a decimal number (optional sign,
// point, and E or D exponent), or &H and hexadecimal digits, or &O (or & alone)
// and octal digits. A number beyond the range of the type is refused, as is
// anything else.
std::optional<float> parseRealAnswer(std::string_view typed);
// As parseRealAnswer, rounded to the nearest integer, a half to the even one.
std::optional<std::int32_t> parseIntegerAnswer(std::string_view typed);

}  // namespace platform
