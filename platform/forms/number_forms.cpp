// Portable number forms; see number_forms.h.
#include "platform/forms/number_forms.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// Turns reals into the shortest text that reads back as the same value, and reads fixed decimals
// from a character range. shortestText settles the sign, zero and non-finite values first, so the
// digit steps after it see a positive finite magnitude. It then finds the fewest digits by
// printing and reading back, builds both forms from one SignificantDigits and keeps the shorter.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Real>
Real readBack(const SignificantDigits& d) {
    std::string text = d.digits.substr(0, 1);
    text.append(".").append(d.digits, 1).append("e").append(std::to_string(d.exponent));
    // A float is parsed straight to float, since going through double would round twice and might
    // give a neighbouring value.
    if constexpr (sizeof(Real) == sizeof(float))
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// The fewest digits that read back as exactly `magnitude`.
template <typename Real>
SignificantDigits shortestDigits(Real magnitude, int mostDigits) {
    SignificantDigits d;
    for (int count = 1; count <= mostDigits; ++count) {
        // Widening a float to double is exact. For 0.1f one digit gives "1" with exponent -1,
        // which reads back as 0.1f, so the search stops there.
        d = significantDigits(static_cast<double>(magnitude), count);
        if (readBack<Real>(d) == magnitude) break;
    }
    return d;
}

// A whole number is written with all its exact digits rather than the shortest
// ones padded with zeros: as long, and nearer the value.
std::string fixedForm(const SignificantDigits& d, double magnitude) {
    int count = static_cast<int>(d.digits.size());
    // No digit falls after the point. The float 1073741824 has the shortest digits 10737418 and
    // exponent 9, so 8 <= 10 and all ten exact digits are printed.
    if (count <= d.exponent + 1) {
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", magnitude);
        return text;
    }
    if (d.exponent < 0) {
        std::string text = "0.";
        text.append(static_cast<std::size_t>(-d.exponent - 1), '0').append(d.digits);
        return text;
    }
    const auto whole = static_cast<std::size_t>(d.exponent + 1);
    std::string text = d.digits.substr(0, whole);
    text.append(".").append(d.digits, whole);
    return text;
}

template <typename Real>
std::string shortestText(Real value, int mostDigits) {
    if (std::isnan(value)) return "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    Real magnitude = std::fabs(value);
    SignificantDigits d = shortestDigits(magnitude, mostDigits);
    std::string fixed = fixedForm(d, static_cast<double>(magnitude));
    std::string exponent = exponentForm(d, 'e');
    return sign + (exponent.size() < fixed.size() ? exponent : fixed);
}

}  // namespace

SignificantDigits significantDigits(double magnitude, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
    std::string_view all(text);
    std::size_t e = all.find('e');
    SignificantDigits d;
    for (char c : all.substr(0, e))
        if (isDigit(c)) d.digits += c;
    // The exponent is taken after rounding, which may carry: 9.96 at two digits prints as 1.0e+01,
    // so the digits become "1" and the exponent 1.
    d.exponent = std::atoi(text + e + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

std::string exponentForm(const SignificantDigits& d, char letter) {
    std::string text(1, d.digits[0]);
    // Appended piece by piece: GCC 12 warns (-Wrestrict) of a false overlap in
    // "." + a temporary string.
    if (d.digits.size() > 1) text.append(".").append(d.digits, 1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%c%02d", letter, d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

std::string shortestRealText(float value) { return shortestText(value, 9); }
std::string shortestRealText(double value) { return shortestText(value, 17); }

FixedReadResult readFixedDecimal(const char* first, const char* last, double& value) {
    const char* p = first;
    std::size_t digits = 0;
    while (p != last && isDigit(*p)) ++p, ++digits;
    if (p != last && *p == '.') {
        const char* point = p++;
        std::size_t fraction = 0;
        while (p != last && isDigit(*p)) ++p, ++fraction;
        if (digits == 0 && fraction == 0) p = point;
        digits += fraction;
    }
    if (digits == 0) return {first, std::errc::invalid_argument};
    // The copy gives strtod its terminator and ends at p, so an exponent behind the number is left
    // alone: "1e5" reads as 1 with ptr at the "e".
    std::string text(first, p);
    errno = 0;
    double read = std::strtod(text.c_str(), nullptr);
    // strtod may also report ERANGE for a subnormal result, which is still a usable value, so only
    // infinity and zero count as out of range.
    if (errno == ERANGE && (std::isinf(read) || read == 0)) return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

}  // namespace platform
