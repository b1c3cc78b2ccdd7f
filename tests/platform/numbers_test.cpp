// Number forms, rounding and the checked conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/failure.h"
#include "platform/forms/numbers.h"

namespace {

using namespace platform;

// Pins how numbers are rounded, converted to integers with a range check, written as text and
// recognised at the start of a text. Rounding comes first because the checked conversions build on
// it. The remaining tests separate the padded form of formatNumber from the unpadded numberText,
// shortestText and frequencyText, and then cover reading decimals back.
TEST(Numbers, RoundHalfEven) {
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},  {3.5, 4},   {-0.5, 0},
                                               {-1.5, -2}, {-2.5, -2}, {2.4, 2},  {2.6, 3},   {-2.6, -3},
                                               {7, 7},     {1e300, 1e300}, {250.5, 250}, {251.5, 252}};
    for (auto [value, expected] : cases) EXPECT_EQ(roundHalfEven(value), expected) << value;
    // NaN is unequal even to itself, so it cannot stand in the table.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
}

TEST(Numbers, CheckedConversions) {
    EXPECT_EQ(toInt32(2147483647.0), 2147483647);
    EXPECT_EQ(toInt32(-2147483648.0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(toInt32(-2.5), -2);
    EXPECT_EQ(toInt16(32767.4), 32767);
    EXPECT_EQ(toInt16(-32768), -32768);
    const double bad32[] = {2147483648.0, -2147483649.0, 1e300, std::nan(""),
                            std::numeric_limits<double>::infinity()};
    for (double v : bad32) EXPECT_THROW(toInt32(v), PlatformFailure) << v;
    // Rounding comes before the range check: 32767.4 becomes 32767 and fits, while 32767.5 goes to
    // the even 32768 and throws.
    const double bad16[] = {32767.5, 32768, -32769, std::nan("")};
    for (double v : bad16) EXPECT_THROW(toInt16(v), PlatformFailure) << v;
    try {
        toInt32(1e10);
    } catch (const PlatformFailure& f) {
        EXPECT_STREQ(f.what(), "Overflow");
    }
}

TEST(Numbers, RealForms) {
    // A float shows at most seven significant digits, with a blank or a minus in front, a blank
    // behind and no zero before the point. 9999999 stays plain but 10000000 becomes 1E+07. Small
    // values stay plain up to seven decimals: .0001234 fits, 0.00001234 would need eight.
    const std::pair<float, const char*> cases[] = {
        {12345678.0f, " 1.234568E+07 "}, {16777216.0f, " 1.677722E+07 "}, {1234567.0f, " 1234567 "},
        {400.0f, " 400 "},               {1.5f, " 1.5 "},                 {0.0f, " 0 "},
        {-1.0f, "-1 "},                  {0.1f, " .1 "},                  {-0.5f, "-.5 "},
        {150.5f, " 150.5 "},             {10000000.0f, " 1E+07 "},        {0.0001234f, " .0001234 "},
        {0.00001234f, " 1.234E-05 "},    {1e-7f, " .0000001 "},           {3.1415927f, " 3.141593 "},
        {-123.25f, "-123.25 "},          {1e20f, " 1E+20 "},              {9999999.0f, " 9999999 "},
        {2.5e-20f, " 2.5E-20 "},         {1.0f / 3.0f, " .3333333 "},     {-0.0f, " 0 "}};
    for (auto [value, expected] : cases) EXPECT_EQ(formatNumber(value), expected) << value;
}

TEST(Numbers, IntegerForms) {
    // Unlike the float of the same value, an integer keeps all eight digits.
    EXPECT_EQ(formatNumber(std::int32_t{12345678}), " 12345678 ");
    EXPECT_EQ(formatNumber(std::int32_t{0}), " 0 ");
    EXPECT_EQ(formatNumber(std::int32_t{-3}), "-3 ");
    EXPECT_EQ(formatNumber(std::numeric_limits<std::int32_t>::min()), "-2147483648 ");
}

TEST(Numbers, WrittenFormHasNoBlanks) {
    EXPECT_EQ(numberText(150.5f), "150.5");
    EXPECT_EQ(numberText(250.0f), "250");
    EXPECT_EQ(numberText(-3.0f), "-3");
    EXPECT_EQ(numberText(std::int32_t{400}), "400");
    EXPECT_THROW(numberText(std::numeric_limits<float>::infinity()), PlatformFailure);
    EXPECT_THROW(numberText(std::nanf("")), PlatformFailure);
}

TEST(Numbers, EventForms) {
    EXPECT_EQ(shortestText(400), "400");
    EXPECT_EQ(shortestText(1), "1");
    EXPECT_EQ(shortestText(0.5), "0.5");
    // A float widened to double still gives its short form, not 0.10000000149011612.
    EXPECT_EQ(shortestText(static_cast<double>(0.1f)), "0.1");
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(frequencyText(1046.5), "1046.5");
    // Six significant digits are kept, so 1760.0004 ends as plain 1760.
    EXPECT_EQ(frequencyText(523.2511306), "523.251");
    EXPECT_EQ(frequencyText(0), "0");
    EXPECT_EQ(frequencyText(1760.0004), "1760");
}

TEST(Numbers, DecimalPrefix) {
    // An exponent letter counts only when digits follow: "1E" and "1e+" give 1, "2D-2," gives 4. A
    // sign or point without digits gives 0.
    const std::pair<const char*, std::size_t> cases[] = {
        {"250", 3},  {"-1.5e3x", 6}, {"+.5", 3}, {"5.", 2},  {".", 0},     {"abc", 0}, {"1E", 1},
        {"1e+", 1},  {"2D-2,", 4},   {"12 3", 2}, {"-", 0},  {"&H10", 0},  {"", 0}};
    for (auto [text, length] : cases) EXPECT_EQ(decimalPrefixLength(text), length) << text;
    EXPECT_EQ(decimalValue("2D-2"), 0.02);
    EXPECT_EQ(decimalValue("-1.5e3"), -1500);
    // Too large a decimal becomes infinity instead of throwing; toInt32 refuses infinity later.
    EXPECT_TRUE(std::isinf(decimalValue("1e999")));
}

}  // namespace
