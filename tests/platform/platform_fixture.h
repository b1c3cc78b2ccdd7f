// A platform over the in-process test backend, shared by the platform tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/services/platform.h"
#include "support/fake_backend.h"

namespace platform_testing {

class PlatformTest : public ::testing::Test {
protected:
    testing_support::FakeBackend backend;
    platform::Platform io{backend, "RALLY"};

    const platform::Screen& screen() const { return io.screen(); }
    int pixel(int x, int y) const { return io.screen().pixel(x, y); }
    // The characters of a text-screen row (from 1), trailing blanks cut.
    std::string textRow(int row) const {
        std::string text;
        for (int c = 0; c < platform::kTextColumns; ++c) text += io.screen().cell(row - 1, c).character;
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    int countPixels(int colour) const {
        int count = 0;
        for (auto p : io.screen().pixels) count += p == colour;
        return count;
    }
};

// Expects a platform operation to fail with exactly this message.
#define EXPECT_FAILURE(statement, message)                              \
    do {                                                                \
        try {                                                           \
            statement;                                                  \
            ADD_FAILURE() << #statement " did not fail";                \
        } catch (const platform::PlatformFailure& failure) {            \
            EXPECT_STREQ(failure.what(), message) << #statement;        \
        }                                                               \
    } while (false)

}  // namespace platform_testing
