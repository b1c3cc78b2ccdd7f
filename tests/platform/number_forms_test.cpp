// The portable number forms: pinned texts and values that every toolchain must
// give, and, where the C++ library has floating-point to_chars/from_chars, a
// sweep that they agree with it.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/forms/number_forms.h"

namespace {

using platform::readFixedDecimal;
using platform::shortestRealText;

// Pins the texts of shortestRealText and the results of readFixedDecimal, two functions that turn
// numbers into text and back without relying on the library's floating-point conversions. Fixed
// tables hold the edge cases for every toolchain. Where the library does have those conversions, a
// seeded random sweep also compares both functions with it, result for result.
TEST(NumberForms, ShortestTexts) {
    // The shorter of the plain and the exponent form is expected, and the plain one on a tie:
    // 1e+05 is shorter than 100000, but 10000 is as long as 1e+04 and stays plain.
    const std::pair<double, const char*> doubles[] = {
        {0, "0"},           {-0.0, "-0"},         {1, "1"},          {400, "400"},
        {0.1, "0.1"},       {-2.5, "-2.5"},       {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "1e-07"},    {0.001, "0.001"},     {1e22, "1e+22"},   {123456789012345680000.0, "123456789012345683968"},
        {1e21, "1e+21"},    {5e-324, "5e-324"},   {1.7976931348623157e308, "1.7976931348623157e+308"},
        {100, "100"},       {1e5, "1e+05"},      {1e4, "10000"},      {1.5e300, "1.5e+300"},
    };
    for (auto [value, text] : doubles) EXPECT_EQ(shortestRealText(value), text) << text;
    // Digits are chosen for float precision; 0.1f widened to double would need
    // 0.10000000149011612.
    const std::pair<float, const char*> floats[] = {
        {0.1f, "0.1"}, {1.0f / 3.0f, "0.33333334"}, {16777216.0f, "16777216"}, {156122512.0f, "156122512"}, {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"}, {54.9450569f, "54.945057"}, {1000000.0f, "1e+06"},
    };
    for (auto [value, text] : floats) EXPECT_EQ(shortestRealText(value), text) << text;
    EXPECT_EQ(shortestRealText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortestRealText(-std::numeric_limits<double>::infinity()), "-inf");
}

// One expected reading: the error, the characters consumed from the start, and the value, which
// stays at the caller's -1 on failure.
struct FixedCase {
    const char* text;
    std::errc ec;
    std::size_t length;
    double value;
};

TEST(NumberForms, FixedDecimals) {
    // Reading stops at the first character that does not fit, so "1e3" gives 1 after one
    // character. A sign is not accepted.
    const FixedCase cases[] = {
        {"250", std::errc(), 3, 250},        {"0.25", std::errc(), 4, 0.25},      {"1.", std::errc(), 2, 1},
        {".5", std::errc(), 2, 0.5},         {"12x", std::errc(), 2, 12},         {"1.2.3", std::errc(), 3, 1.2},
        {"1e3", std::errc(), 1, 1},          {".", std::errc::invalid_argument, 0, -1},
        {"", std::errc::invalid_argument, 0, -1}, {"-5", std::errc::invalid_argument, 0, -1},
        {"0.000", std::errc(), 5, 0},
    };
    for (const FixedCase& c : cases) {
        double value = -1;
        auto [ptr, ec] = readFixedDecimal(c.text, c.text + std::strlen(c.text), value);
        EXPECT_EQ(ec, c.ec) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(ptr - c.text), c.length) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberForms, FixedDecimalsOutOfRange) {
    // 400 nines exceed the largest double, about 1.8e308, and the other text, 1e-401, lies below
    // the smallest, about 4.9e-324. Both are still consumed to their end.
    std::string huge = std::string(400, '9');
    std::string tiny = "0." + std::string(400, '0') + "1";
    for (const std::string& text : {huge, tiny}) {
        double value = -1;
        auto [ptr, ec] = readFixedDecimal(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(ec, std::errc::result_out_of_range);
        EXPECT_EQ(ptr, text.data() + text.size());
        EXPECT_EQ(value, -1);
    }
}

#if defined(__cpp_lib_to_chars)
template <typename Real>
std::string libraryText(Real value) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

// Random bit patterns cover every exponent, subnormals included.
TEST(NumberForms, AgreeWithTheLibrary) {
    // The fixed seed gives the same sweep on each run, so a failure can be repeated.
    std::mt19937_64 random(12);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        auto bits32 = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        if (std::isfinite(d)) {
            EXPECT_EQ(shortestRealText(d), libraryText(d));
        }
        if (std::isfinite(f)) {
            EXPECT_EQ(shortestRealText(f), libraryText(f));
        }
        // The reader takes no sign, hence fabs. A NaN fails the comparison and, like anything from
        // 1e30 up, is replaced by 1 / (1 + i).
        std::string fixed = libraryText(std::fabs(d) < 1e30 ? std::fabs(d) : 1.0 / (1 + i));
        if (fixed.find('e') != std::string::npos) continue;
        // The two start values differ, so if both readers failed and stored nothing the comparison
        // would still fail.
        double mine = -1, theirs = -2;
        auto a = readFixedDecimal(fixed.data(), fixed.data() + fixed.size(), mine);
        auto b = std::from_chars(fixed.data(), fixed.data() + fixed.size(), theirs, std::chars_format::fixed);
        EXPECT_EQ(a.ec, b.ec) << fixed;
        EXPECT_EQ(a.ptr, b.ptr) << fixed;
        EXPECT_EQ(mine, theirs) << fixed;
    }
}
#endif

}  // namespace
