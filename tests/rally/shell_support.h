// Test rig for the shell and presentation screens: a game on the fake backend,
// whose actions check the screen at chosen virtual times, and readers that turn
// pixels back into text (8 x 8 cells of the text grid, and bitmap lettering at any
// position) so that tests can compare what is on the screen with plain strings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "rally/shell/session.h"
#include "support/fake_backend.h"
#include "support/portable.h"

namespace shell_testing {

struct Rig {
    testing_support::FakeBackend backend;
    platform::Platform io{backend, "RALLY"};
    rally::Game game{{}, io};

    const platform::Screen& screen() const { return io.screen(); }

    // The session as start-up leaves it before the player entry.
    void setStartDefaults() {
        auto& s = game.session;
        s.paddleColour = 54;
        s.backgroundColour = 120;
        s.menuChoice = 1;
        s.delayCount = 400;
    }

    // Runs a screen that ends the program; the exit status, or none when the
    // screen returned.
    template <typename Screen>
    std::optional<int> runToEnd(Screen screen) {
        try {
            screen(game);
        } catch (const platform::ProgramEnd& end) {
            return end.status;
        }
        return std::nullopt;
    }
};

// --- Reading text back from pixels -----------------------------------------

// The character whose glyph the 8 x 8 block at (left, top) shows, counting only
// pixels of `colour` as set; '\x01' when no character 32 to 126 fits.
inline char glyphAt(const platform::Screen& screen, int left, int top, int colour) {
    for (int code = 32; code <= 126; ++code) {
        const auto& rows = platform::Platform::fontGlyph(code);
        bool fits = true;
        for (int r = 0; r < 8 && fits; ++r) {
            for (int b = 0; b < 8 && fits; ++b) {
                int x = left + 7 - b;
                int y = top + r;
                bool set = x >= 0 && x < platform::kScreenWidth && y >= 0 &&
                           y < platform::kScreenHeight && screen.pixel(x, y) == colour;
                fits = set == ((rows[r] >> b) & 1);
            }
        }
        if (fits) return static_cast<char>(code);
    }
    return '\x01';
}

// Bitmap lettering of `length` characters from (left, top) in `colour`.
inline std::string bitmapTextAt(const platform::Screen& screen, int left, int top, int length,
                                int colour) {
    std::string text;
    for (int i = 0; i < length; ++i) text += glyphAt(screen, left + 8 * i, top, colour);
    return text;
}

// A cell of the 40 x 25 text grid (row and column from 1) as printString leaves
// it: the glyph in the text colour, every other pixel 0.
struct Cell {
    char character = '\x01';
    int colour = -1;  // -1 for a blank cell (all 0)
};

inline Cell cellAt(const platform::Screen& screen, int row, int column) {
    int left = 8 * (column - 1);
    int top = 8 * (row - 1);
    int colour = -1;
    for (int y = top; y < top + 8; ++y) {
        for (int x = left; x < left + 8; ++x) {
            int p = screen.pixel(x, y);
            if (p == 0) continue;
            if (colour >= 0 && p != colour) return {};  // not a printed cell
            colour = p;
        }
    }
    if (colour < 0) return {' ', -1};
    return {glyphAt(screen, left, top, colour), colour};
}

// The characters of a text row from `column` on, `length` of them; cells that
// are not printed characters read as '\x01'.
inline std::string cellText(const platform::Screen& screen, int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += cellAt(screen, row, c).character;
    return text;
}

// Every non-blank cell of the run has this colour.
inline bool cellsHaveColour(const platform::Screen& screen, int row, int column, int length,
                            int colour) {
    for (int c = column; c < column + length; ++c) {
        Cell cell = cellAt(screen, row, c);
        if (cell.colour != -1 && cell.colour != colour) return false;
    }
    return true;
}

// --- A scratch current directory ---------------------------------------------

// Makes a fresh directory the current one for the test's life ("delay.txt" is
// read from there) and goes back afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        path_ = testing_support::makeTemporaryFolder("rally-shell-");
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace shell_testing

// --- Reading the screen as text ---------------------------------------------

namespace shell_testing {

// Every row of the 40-column grid one after another, so that text wrapped onto
// the next row reads on; cells that are not printed characters read as '\x01'.
inline std::string gridText(const platform::Screen& screen) {
    std::string text;
    for (int row = 1; row <= platform::kTextRows; ++row) {
        text += cellText(screen, row, 1, platform::kGraphicsColumns);
    }
    return text;
}

// Keys typed as a line and ended with Enter, from `atMs` on, 1 ms apart.
inline void typeLine(testing_support::FakeBackend& backend, double atMs, const std::string& line) {
    backend.textAt(atMs, line);
    backend.keyAt(atMs + static_cast<double>(line.size()), std::string(1, platform::keys::kEnter));
}

}  // namespace shell_testing
