// Shortest round-trip text of reals, the significant digits and exponent form
// that the programs' own number forms are made of, and reading fixed decimals,
// written with the C library's printf and strtod only, so that every toolchain
// the programs are built with (the browser's included) gives the same text and
// the same values.
#pragma once

#include <string>
#include <system_error>

namespace platform {

// The shortest decimal text that reads back as `value`: the fewest significant
// digits, then the shorter of the fixed form ("0.001") and the exponent form
// ("1e-07"), the fixed one when both are as long. "inf", "-inf" and "nan" for
// values that are not finite.
std::string shortestRealText(float value);
std::string shortestRealText(double value);

// The significant digits of a positive finite `magnitude` rounded to `count` of
// them, without a point and with trailing zeros dropped ("1.5e3" at 7: "15"),
// and the power of ten of the first digit (3).
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};
SignificantDigits significantDigits(double magnitude, int count);

// The digits in the exponent form, with `letter` before the exponent's sign
// and at least two digits of it: "1.5e+03" with 'e'.
std::string exponentForm(const SignificantDigits& d, char letter);

// Reads the longest fixed decimal (digits, an optional point and digits, at least
// one digit; no sign, no exponent) at the start of [first, last) into `value`.
// `ptr` is where the reading stopped; `ec` is invalid_argument when there is no
// such number (then `value` is untouched) and result_out_of_range when it is too
// large or too small for a double.
struct FixedReadResult {
    const char* ptr;
    std::errc ec;
};
FixedReadResult readFixedDecimal(const char* first, const char* last, double& value);

}  // namespace platform
