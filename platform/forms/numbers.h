// Numbers as both programs show, write and convert them: the printed and written
// forms of integers and single-precision reals, rounding half to even, and the
// checked conversions to the integer types that raise "Overflow".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Nearest whole number, a half going to the even neighbour. NaN and the
// infinities come back unchanged.
double roundHalfEven(double value);

// Rounded half to even; "Overflow" when the result does not fit (or is NaN).
std::int32_t toInt32(double value);
std::int16_t toInt16(double value);

// The digits of a number without surrounding blanks, as writeNumber puts them in
// a file: "250", "-3", "150.5", ".1", "1.234568E+07". A real keeps at most 7
// significant digits. A real that is not finite raises "Overflow".
std::string numberText(float value);
std::string numberText(std::int32_t value);

// The form printNumber shows: "-" or a blank, the digits, a blank (" 400 ").
std::string formatNumber(float value);
std::string formatNumber(std::int32_t value);

// The shortest decimal text that reads back as `value`, for the event log.
// A value that a single-precision real holds exactly is written in the
// shortest form of that real ("0.1", not "0.10000000149011612").
std::string shortestText(double value);

// A frequency with at most three decimals, trailing zeros dropped ("1046.5").
std::string frequencyText(double hz);

// The length of the longest decimal number at the start of `text`: optional
// sign, digits with an optional point (at least one digit), and an optional
// exponent of E or D, optional sign and digits. 0 when there is none.
std::size_t decimalPrefixLength(std::string_view text);
// The value of a text that decimalPrefixLength accepted whole; an infinity
// when it is beyond the range of a double.
double decimalValue(std::string_view number);

}  // namespace platform
