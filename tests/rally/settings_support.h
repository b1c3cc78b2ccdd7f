// What the settings tests share besides the game fixture: the keys they press,
// and ways to read back what the screens drew - bitmap lettering by its letter
// pixels, printed text by its 8 x 8 cells, and the rows of the text screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/services/platform.h"
#include "support/game_fixture.h"
#include "support/screen_text.h"

namespace settings_test {

inline const std::string kUp = platform::keys::extended(platform::keys::kScanUp);
inline const std::string kDown = platform::keys::extended(platform::keys::kScanDown);
inline const std::string kEnter(1, platform::keys::kEnter);
inline const std::string kEscape(1, platform::keys::kEscape);
inline const std::string kSpace(1, platform::keys::kBlank);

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
