// The environment read wide on Windows: the value in UTF-8 as the system holds
// it, whatever its length, an empty value told from an unset one, and each
// value still readable after others were read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/system/system.h"

namespace {

constexpr const wchar_t* kWideName = L"VANTROPONG_SYSTEM_TEST";
constexpr const char* kName = "VANTROPONG_SYSTEM_TEST";

std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

class WideEnvironment : public ::testing::Test {
protected:
    void TearDown() override { SetEnvironmentVariableW(kWideName, nullptr); }
    void set(const std::wstring& value) { ASSERT_TRUE(SetEnvironmentVariableW(kWideName, value.c_str())); }
};

TEST_F(WideEnvironment, TheValueIsReadInUtf8) {
    struct Case {
        const wchar_t* wide;
        std::u8string_view utf8;
    };
    const Case cases[] = {
        {L"plain", u8"plain"},
        {L"C:\\\u041f\u0440\u0438\u0432\u0435\u0442\\out", u8"C:\\\u041f\u0440\u0438\u0432\u0435\u0442\\out"},
        {L"\u6f22\u5b57", u8"\u6f22\u5b57"},
        {L"\U0001F3D3", u8"\U0001F3D3"},
    };
    for (const Case& c : cases) {
        set(c.wide);
        const char* value = platform::environmentValue(kName);
        ASSERT_NE(value, nullptr) << utf8(c.utf8);
        EXPECT_EQ(value, utf8(c.utf8));
    }
}

// Longer than any first guess at the length, in characters and in bytes.
TEST_F(WideEnvironment, ALongValueIsReadWhole) {
    std::wstring wide;
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        wide += L"\u041f/";
        expected += utf8(u8"\u041f/");
    }
    set(wide);
    const char* value = platform::environmentValue(kName);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value, expected);
}

TEST_F(WideEnvironment, UnsetIsNoValueAndEmptyIsAnEmptyOne) {
    SetEnvironmentVariableW(kWideName, nullptr);
    EXPECT_EQ(platform::environmentValue(kName), nullptr);
    set(L"");
    const char* value = platform::environmentValue(kName);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "");
}

TEST_F(WideEnvironment, AValueStaysValidAfterOthersAreRead) {
    set(L"first \u6f22");
    const char* first = platform::environmentValue(kName);
    set(L"second \u5b57");
    const char* second = platform::environmentValue(kName);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, utf8(u8"first \u6f22"));
    EXPECT_EQ(second, utf8(u8"second \u5b57"));
}

}  // namespace
