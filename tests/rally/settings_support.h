// What the settings tests share: a game on the in-process backend with the
// start-up defaults, and ways to read back what the screens drew - bitmap
// lettering by its letter pixels, printed text by its 8 x 8 cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "rally/shell/session.h"
#include "support/fake_backend.h"
#include "support/screen_text.h"

namespace settings_test {

inline const std::string kUp = platform::keys::extended(platform::keys::kScanUp);
inline const std::string kDown = platform::keys::extended(platform::keys::kScanDown);
inline const std::string kEnter(1, platform::keys::kEnter);
inline const std::string kEscape(1, platform::keys::kEscape);
inline const std::string kSpace(1, platform::keys::kBlank);

class GameTest : public testing::Test {
protected:
    GameTest() {
        session().paddleColour = 54;
        session().backgroundColour = 120;
        session().menuChoice = 1;
        session().ballSpeed = 0;
        session().delayCount = 400;
        io.setGraphicsScreen();
    }
    rally::SessionState& session() { return game.session; }
    const platform::Screen& screen() const { return io.screen(); }
    void keys(std::initializer_list<std::string> codes) {
        for (const auto& code : codes) backend.key(code);
    }
    // The next key to come, polled for as a screen would (KeysRanOut when none).
    std::string nextKey() {
        for (;;)
            if (std::string key = io.pollKey(); !key.empty()) return key;
    }

    testing_support::FakeBackend backend;
    platform::Platform io{backend, "RALLY"};
    rally::Game game{{}, io};
};

using testing_support::cellText;
using testing_support::inkIn;
using testing_support::letteringIn;

// One whole row of the text screen (row from 1), trailing blanks kept.
inline std::string textRow(const platform::Screen& screen, int row) {
    std::string text;
    for (int c = 0; c < platform::kTextColumns; ++c) text += screen.cell(row - 1, c).character;
    return text;
}

inline std::string padded(std::string_view text, std::size_t width = platform::kTextColumns) {
    std::string out(text);
    out.resize(width, ' ');
    return out;
}

}  // namespace settings_test
