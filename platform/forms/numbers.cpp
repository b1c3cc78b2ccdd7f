// Number forms and conversions; see numbers.h.
#include "platform/forms/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/failure.h"
#include "platform/forms/number_forms.h"

namespace platform {

namespace {

// Writes integers and reals as the programs print, store and log them, and turns reals into
// checked integers and text into doubles. A single-precision real is rounded to kRealDigits
// significant digits, then shown in fixed form if that fits the same number of digits, else with
// an exponent. For reading, decimalPrefixLength measures a number and decimalValue converts that
// stretch.
constexpr int kRealDigits = 7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Int>
Int toChecked(double value) {
    double rounded = roundHalfEven(value);
    // Rounding comes first, so 32767.4 still fits a 16-bit integer while 32767.5 becomes 32768 and
    // fails. The negated test also catches NaN, for which both comparisons are false; casting such
    // values would be undefined.
    if (!(rounded >= std::numeric_limits<Int>::min() && rounded <= std::numeric_limits<Int>::max()))
        throw PlatformFailure(kOverflow);
    return static_cast<Int>(rounded);
}

// The fixed form, or nothing when it would need more than 7 digits (leading
// zeros after the point included).
std::string fixedForm(const SignificantDigits& d) {
    int count = static_cast<int>(d.digits.size());
    if (d.exponent >= 0) {
        int whole = d.exponent + 1;
        if (whole > kRealDigits) return {};
        // Puts back the zeros that significantDigits dropped: 250 arrives as "25" with exponent 2,
        // so one zero is added.
        if (count <= whole) return d.digits + std::string(whole - count, '0');
        std::string text = d.digits.substr(0, whole);
        text.append(".").append(d.digits, whole);
        return text;
    }
    int zeros = -d.exponent - 1;
    // 0.001234 has two zeros and four digits and stays fixed; 0.00001234 would need eight places
    // and goes to the exponent form.
    if (zeros + count > kRealDigits) return {};
    // Appended rather than "." + a temporary, of which GCC 12 warns (-Wrestrict)
    // a false overlap.
    std::string text = ".";
    text.append(zeros, '0').append(d.digits);
    return text;
}

std::string withBlanks(const std::string& digits) {
    return digits[0] == '-' ? digits + " " : " " + digits + " ";
}

}  // namespace

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    // std::round takes halves away from zero, but half of such a value ends in .25 or .75 and is
    // no tie: 2.5 gives 1.25, then 1, then 2, while 3.5 gives 4.
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

std::int32_t toInt32(double value) { return toChecked<std::int32_t>(value); }
std::int16_t toInt16(double value) { return toChecked<std::int16_t>(value); }

std::string numberText(float value) {
    if (!std::isfinite(value)) throw PlatformFailure(kOverflow);
    if (value == 0) return "0";
    SignificantDigits d = significantDigits(std::fabs(static_cast<double>(value)), kRealDigits);
    std::string text = fixedForm(d);
    if (text.empty()) text = exponentForm(d, 'E');
    return value < 0 ? "-" + text : text;
}

std::string numberText(std::int32_t value) { return std::to_string(value); }

std::string formatNumber(float value) { return withBlanks(numberText(value)); }
std::string formatNumber(std::int32_t value) { return withBlanks(numberText(value)); }

std::string shortestText(double value) {
    // The range is tested before the cast, since converting a double beyond float's range is
    // undefined.
    bool fitsReal = std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() &&
                    static_cast<double>(static_cast<float>(value)) == value;
    return fitsReal ? shortestRealText(static_cast<float>(value)) : shortestRealText(value);
}

std::string frequencyText(double hz) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", hz);
    std::string result = text;
    if (result.find('.') != std::string::npos) {
        while (result.back() == '0') result.pop_back();
        if (result.back() == '.') result.pop_back();
    }
    return result;
}

std::size_t decimalPrefixLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    std::size_t mantissaEnd = i;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        // An "E" without digits behind it is no exponent: "12E+" counts as "12", length 2.
        if (i == exponentStart) return mantissaEnd;
    }
    return i;
}

double decimalValue(std::string_view number) {
    std::string text(number);
    // strtod knows no D exponent, so "1.5D3" is read as "1.5E3".
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace platform
