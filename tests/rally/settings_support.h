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

// Every letter pixel of `text` drawn at (x, y) shows `colour`.
inline testing::AssertionResult letteringIn(const platform::Screen& screen, std::string_view text,
                                            int x, int y, int colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& rows = platform::glyph8x8(static_cast<unsigned char>(text[i]));
        const int left = x + 8 * static_cast<int>(i);
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b) {
                const int px = left + 7 - b, py = y + r;
                if (!(rows[r] & (1u << b)) || px < 0 || px >= platform::kScreenWidth ||
                    py < 0 || py >= platform::kScreenHeight)
                    continue;
                if (screen.pixel(px, py) != colour)
                    return testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): pixel (" << px
                           << ", " << py << ") is " << int(screen.pixel(px, py)) << ", not "
                           << colour;
            }
    }
    return testing::AssertionSuccess();
}

// The character whose glyph the 8 x 8 cell shows (set bits non-zero, the rest
// 0), or '?' when no printable character matches.
inline char cellCharacter(const platform::Screen& screen, int row, int column) {
    const int left = (column - 1) * 8, top = (row - 1) * 8;
    for (int code = 32; code < 127; ++code) {
        const auto& rows = platform::glyph8x8(static_cast<unsigned char>(code));
        bool same = true;
        for (int r = 0; r < 8 && same; ++r)
            for (int b = 0; b < 8 && same; ++b)
                same = ((rows[r] >> b) & 1u) == (screen.pixel(left + 7 - b, top + r) != 0);
        if (same) return static_cast<char>(code);
    }
    return '?';
}

// Printed text on the graphics screen, read back from its cells (row, column
// from 1).
inline std::string graphicsText(const platform::Screen& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += cellCharacter(screen, row, c);
    return text;
}

// Every lit pixel of the cells (row, column from 1) is `colour`, and some are.
inline testing::AssertionResult inkIn(const platform::Screen& screen, int row, int column,
                                      int length, int colour) {
    int lit = 0;
    for (int y = (row - 1) * 8; y < row * 8; ++y)
        for (int x = (column - 1) * 8; x < (column - 1 + length) * 8; ++x) {
            const int pixel = screen.pixel(x, y);
            if (pixel == 0) continue;
            ++lit;
            if (pixel != colour)
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                   << pixel << ", not " << colour;
        }
    if (lit == 0) return testing::AssertionFailure() << "nothing printed there";
    return testing::AssertionSuccess();
}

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
